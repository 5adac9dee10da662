// The engine's progress screen: title line, blue frame with the operation's title, the log
// window (columns 2-79, rows 3-18), the two counter boxes, the percent bar and the key help.
//
// The log window is the current output window while an operation runs; every counter update
// leaves it and comes back to the cursor position it had, so the log goes on where it was.
//
// ScreenReport draws an operation's reports (engine/archiver.h) on this screen: the engine's
// and the self-extractor's way of showing their work, questions and messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/archiver.h"
#include "engine/engine_state.h"

namespace engine {

// An operation's title in the top frame line: the text, then the archive's title, starting at
// `column` less half the archive title's length.
struct OperationTitle {
    std::string_view text;  // UTF-8
    int column;
};
inline constexpr OperationTitle kAddTitle{" Hinzufügen in ", 36};
inline constexpr OperationTitle kFreshenTitle{" Update ", 35};
inline constexpr OperationTitle kUpdateTitle{" Update ", 36};
inline constexpr OperationTitle kSelfExtractingTitle{" Erstelle selbstentpackendes Archiv ", 25};
inline constexpr OperationTitle kMultiVolumeTitle{" Erstelle Mehrfach Volume Archiv ", 24};
inline constexpr OperationTitle kExtractTitle{" Entpacken von ", 34};
inline constexpr OperationTitle kExtractVolumesTitle{" Entpacken von ", 33};
inline constexpr OperationTitle kTestTitle{" Teste Integrität von ", 30};

inline constexpr int kBarCells = 41;

// Draws the whole screen but the title and the bar, with `counters`, and the method's text in
// the key help when one is given.
void SetUpScreen(const Counters& counters, std::optional<Method> shownMethod);
// The same for the request of `state`: the method is shown unless its word begins with "test"
// or "extr".
void SetUpScreen(const EngineState& state);
// Writes the title, then makes the log window current (white on blue) and remembers its cursor.
void ShowTitle(std::string_view archiveTitle, const OperationTitle& title);
void ShowTitle(const EngineState& state, const OperationTitle& title);

// A new log line holding `text` (a work-list name or a target path, code page 437).
void LogLine(std::string_view text);
// `text` on the current log line, after what it holds.
void LogText(std::string_view text);
// Raw bytes into the log as they are (an archive or entry comment), on a new line.
void LogComment(std::string_view bytes);

// processedBytes and the bar; processedCount.
void UpdateBytes(const Counters& counters);
void UpdateBytes(const EngineState& state);
void UpdateCount(const Counters& counters);
void UpdateCount(const EngineState& state);
// processedBytes and the full bar: the end of a packing operation.
void ShowFullBar(const Counters& counters);
// " Ratio: 0.452" on the log line of the last LogLine, at column 40 (or 65 after a name of
// more than 37 characters).
void ShowRatio(std::uint32_t packedBytes, std::uint32_t fileSize);
// The status line after a run whose log holds a failure: the screen stays until a key.
void ShowFailuresKept();

// The reports of one operation of `kind` on this screen: log lines with the names and results,
// the counters and the bar, the message boxes, the questions on the status line, Esc as the
// cancel key and the tone of a failed check. Started draws the operation's whole screen (the
// self-extractor draws its own and then reports as SelfExtractor).
//
// A failure on the log (a bad check value, an entry that could not be decoded, a refused or
// skipped entry) would be gone with the screen when the program ends: on a terminal,
// KeepIfFailed then holds the screen until a key. Headless it never waits.
class ScreenReport : public Report {
public:
    explicit ScreenReport(OperationKind kind) : kind_(kind) {}

    void Started(const OperationStart& start) override;
    void EntryBegins(const EntryReport& entry) override;
    void EntryEnds(const EntryReport& entry) override;
    void Comment(std::string_view bytes, bool ofEntry) override;
    void Progress(const Counters& counters, Moved moved) override;
    void Notice(const Message& message) override;
    void Status(const Message& message) override;
    OverwriteAnswer AskOverwrite(const EntryReport& entry) override;
    DiskAnswer AskForDisk(const DiskRequest& request,
                          const std::function<DiskCheck()>& accept) override;
    bool CancelRequested() override;
    void Ended() override;

    // After the run, whatever its outcome: on a terminal, when the log shows a failure, the
    // status line of ShowFailuresKept and a key.
    void KeepIfFailed();
    bool failureLogged() const { return failureLogged_; }

private:
    OperationKind kind_;
    bool failureLogged_ = false;
};

// A name or path as the log shows it when it is refused: control bytes, which the log would
// act on or which say nothing, become "?".
std::string ShownName(std::string_view name);

// The screen's text of a message (code page 437), as the operation of `kind` words it.
std::string ScreenText(const Message& message, OperationKind kind);

}  // namespace engine
