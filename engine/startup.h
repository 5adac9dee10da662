// The engine's run from its arguments to the end of the one operation it carries out: as a
// library call (RunRequest), and as the program hbxengine (RunEngine).
#pragma once

#include <optional>
#include <string>

#include "common/fatal_error.h"
#include "engine/engine_state.h"
#include "engine/operations.h"

namespace engine {

// Arguments 1 to 3 of hbxengine.
struct EngineArguments {
    std::string startDir;    // kept, not used
    std::string workDir;     // ends in "\": where the request file lies
    std::string programDir;  // kept
};

// How a run ended: the operation's outcome, or (then the outcome says nothing) a fatal error.
struct RunResult {
    Outcome outcome = Outcome::Done;          // Done also for a word that is no operation
    std::optional<common::FatalError> fatal;  // what ended the run before its end
    bool failureLogged = false;               // an entry failed or was refused or skipped
};

// Reads the request file of arguments.workDir into `state`, opens the archive (or creates it
// empty when it is missing) and carries out the operation of the request word on the engine's
// screen (ScreenReport, Esc as the cancel key); any other word does nothing. The caller installs
// the critical-error handler it wants (RunEngine: the prompt of common::CriticalPrompt). After a
// fatal error state.io still holds what that end leaves: common::FatalEnd shows the box and removes
// it, common::DiscardAfter only removes it.
RunResult RunRequest(const EngineArguments& arguments, EngineState& state);

// hbxengine on the arguments of the process: the invocation check (four arguments, the fourth
// the token), the critical-error prompt and the disk prompt of Ctrl-F4, RunRequest, and the box
// of a fatal error. Returns the exit code: 0 after an operation, also one ended by Esc or by a
// message of its own (a damaged archive); 1 after an invalid call or a fatal error;
// kExitEntriesFailed after a run whose log shows a failed, refused or skipped entry.
inline constexpr int kExitEntriesFailed = 2;
int RunEngine();

}  // namespace engine
