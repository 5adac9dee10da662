#include "engine/startup.h"

#include <cstdio>

#include "common/common.h"
#include "engine/operation_start.h"
#include "engine/operations.h"
#include "engine/request.h"
#include "engine/screen.h"
#include "formats/archive_format.h"
#include "formats/request_file.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace engine {
namespace {

constexpr std::size_t kArgumentLimit = 79;

bool ValidInvocation() {
    return dos::ParamCount() == 4 && dos::ParamStr(4) == formats::kInvocationToken;
}

EngineArguments ArgumentsOfProcess() {
    return {dos::ParamStr(1).substr(0, kArgumentLimit), dos::ParamStr(2).substr(0, kArgumentLimit),
            dos::ParamStr(3).substr(0, kArgumentLimit)};
}

void KeepArguments(const EngineArguments& arguments, EngineState& state) {
    state.startDir = arguments.startDir;
    state.workDir = arguments.workDir;
    state.programDir = arguments.programDir;
    state.requestPath = state.workDir + std::string(formats::kRequestFileName);
    state.tempArchivePath = state.workDir + std::string(formats::kTempArchiveName);
    state.deleteListPath = state.workDir + std::string(formats::kDeleteListName);
}

// The request read, the archive opened, the operation carried out.
Outcome Run(const EngineArguments& arguments, EngineState& state, bool& failureLogged) {
    KeepArguments(arguments, state);
    ReadRequest(state);

    const Operation* operation = FindOperation(state.operation);
    // With no archive named there is nothing to open; only a request without an operation
    // can come so, and it touches nothing.
    if (state.archivePath.empty()) {
        if (operation == nullptr) return Outcome::Done;
        common::FailIO(dos::errPathNotFound);
    }
    const unsigned flags = operation != nullptr ? operation->flags : 0;
    OpenArchive(state, (flags & kReadsArchiveOnly) != 0, (flags & kEmptyIsNew) != 0);
    if (operation == nullptr) return Outcome::Done;
    state.flatExtract = (operation->flags & kFlatExtract) != 0;
    state.testMode = (operation->flags & kTestMode) != 0;
    ScreenReport screen(operation->kind);
    const ReportTo reportTo(state, screen);
    const Outcome outcome = operation->run(state);
    screen.KeepIfFailed();
    failureLogged = screen.failureLogged();
    return outcome;
}

}  // namespace

RunResult RunRequest(const EngineArguments& arguments, EngineState& state) {
    RunResult result;
    result.fatal = common::CatchFatal(
        state.io, [&] { result.outcome = Run(arguments, state, result.failureLogged); });
    return result;
}

int RunEngine() {
    if (!ValidInvocation()) {
        std::fputs("\nUngültiger Aufruf des Programms!\n", stdout);
        return 1;
    }
    common::KeepMemoryPrivate();  // the request's password is read into it
    // Ctrl-F4 changes the disk of the removable drive, wherever the engine waits for a key.
    console::SetDiskChangeHook(common::MachineDiskChange());
    EngineState state;
    const common::CriticalPrompt prompt(state.io);
    const RunResult result = RunRequest(ArgumentsOfProcess(), state);
    ForgetPassword(state);
    if (result.fatal) return common::FatalEnd(state.io, *result.fatal);
    // A failed entry is no success: a code of its own, apart from the fatal end's 1.
    return result.failureLogged ? kExitEntriesFailed : 0;
}

}  // namespace engine
