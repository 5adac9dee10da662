// Keys, the status line in row 25 and the two message boxes drawn outside any window system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// A UTF-8 text (the German literals of the programs) in code page 437.
std::string Cp437(std::string_view utf8);

// The character of a fresh key press (0 for an extended key); a key typed ahead is dropped.
std::uint8_t WaitKey();
// True when a key was waiting and it was Esc; any waiting key is consumed. Never waits.
bool EscPressed();

void CursorOff();
void CursorOn();

// Writes `text` from column 1 of row 25 in `color` on black, cut at column 80; the rest of the
// row stays as it is. Leaves the whole screen as the output window and the cursor hidden.
void StatusLine(std::string_view text, std::uint8_t color);

// The error box: a light grey box over rows 8-12 with the text centred in red; waits for a key.
void MessageBoxWait(std::string_view text);
// The status box: the same box with the text in black; returns at once, the box stays.
void MessageBox(std::string_view text);

// Box texts longer than the 59 columns inside the frame are cut to them.
inline constexpr std::size_t kBoxTextLimit = 59;

// Where the engine's log window cursor was when it was last left (1-based, window-relative):
// the progress display and the critical-error prompt return the log there.
struct LogCursor {
    int x = 1;
    int y = 1;
};
LogCursor& SavedLogCursor();
// Output window (2,3)-(79,18), white on blue, the cursor at the saved position.
void RestoreLogWindow();

}  // namespace common
