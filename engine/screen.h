// The engine's progress screen: title line, blue frame with the operation's title, the log
// window (columns 2-79, rows 3-18), the two counter boxes, the percent bar and the key help.
//
// The log window is the current output window while an operation runs; every counter update
// leaves it and comes back to the cursor position it had, so the log goes on where it was.
#pragma once

#include <cstdint>
#include <string_view>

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

// Draws the whole screen but the title and the bar, with the counters of `state`.
void SetUpScreen(const EngineState& state);
// Writes the title, then makes the log window current (white on blue) and remembers its cursor.
void ShowTitle(const EngineState& state, const OperationTitle& title);

// A new log line holding `text` (a work-list name or a target path, code page 437).
void LogLine(std::string_view text);
// `text` on the current log line, after what it holds.
void LogText(std::string_view text);
// Raw bytes into the log as they are (an archive or entry comment), on a new line.
void LogComment(std::string_view bytes);

// processedBytes and the bar; processedCount.
void UpdateBytes(const EngineState& state);
void UpdateCount(const EngineState& state);
// processedBytes and the full bar: the end of a packing operation.
void ShowFullBar(const EngineState& state);
// " Ratio: 0.452" on the log line of the last LogLine, at column 40 (or 65 after a name of
// more than 37 characters).
void ShowRatio(std::uint32_t packedBytes, std::uint32_t fileSize);

}  // namespace engine
