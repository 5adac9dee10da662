// The two ways the self-extractor meets its user. On a terminal (or the headless console of
// the tests, HBX_CONSOLE) it is the full screen of the design: the start lines, the question
// read from the keyboard, the operation screen, the closing key. When standard input or
// output is not a terminal (a script, a pipe, a file), it is plain lines: the start lines,
// the question read as a line from standard input (its end declines), one line per entry and
// a summary on standard output, messages on standard error; it never waits for a key.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/io_errors.h"
#include "engine/archiver.h"
#include "engine/engine_state.h"
#include "stub/tally.h"

namespace stub {

class Dialogue {
public:
    virtual ~Dialogue() = default;

    // A line of the start (code page 437).
    virtual void WriteLine(std::string_view text) = 0;
    // The archive's comment, raw bytes with their own line ends.
    virtual void WriteComment(std::string_view bytes) = 0;
    // Why the call cannot be carried out, after the start lines (code page 437).
    virtual void WriteError(std::string_view text) = 0;
    // Asks the start question; true when the answer starts the extraction (an empty line, or
    // one beginning with J or j).
    virtual bool Starts(std::string_view question) = 0;
    // A message that stops the extraction before its walk (too little memory).
    virtual void ErrorBox(std::string_view text) = 0;
    // What the walk shows is set up; returns the report it goes to, which counts into the
    // dialogue's tally.
    virtual engine::Report& BeginExtraction(engine::EngineState& state) = 0;
    // The end of a run that asked the question: after an extraction (its summary given) the
    // closing key, the cleared screen (on the console) and the summary line.
    virtual void End(const std::optional<std::string>& summary) = 0;
    // A fatal end: its box or line, the files it leaves removed; returns the exit code, 1.
    virtual int FatalEnd(common::IoState& io, const common::FatalError& error) = 0;
    // The exit code after the user broke the extraction off: Esc on the screen (0, as the
    // design has it), an interrupt (130) or the end of the input at a disk prompt (1).
    virtual int AbandonedExitCode() const = 0;
};

// The line mode is wanted when HBX_CONSOLE is not set and standard input or output is not a
// terminal.
bool LineModeWanted();
std::unique_ptr<Dialogue> MakeConsoleDialogue(Tally& tally);
std::unique_ptr<Dialogue> MakeLineDialogue(Tally& tally);

}  // namespace stub
