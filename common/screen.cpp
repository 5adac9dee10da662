/*
 * Draws the status line and message boxes straight onto the console and reads single keys. Text is
 * written in whatever attribute is current, so the drawing functions set window and colours first.
 * They leave the whole screen as the window; to go on in the log, a caller restores its window,
 * with the cursor at the shared saved position.
 */
#include "common/screen.h"

#include <algorithm>

#include "platform/console/console.h"

namespace common {
namespace {

constexpr std::size_t kStatusLineWidth = 80;

// Box frame: (10,8)-(70,12), double lines, text on row 10.
constexpr int kBoxLeft = 10, kBoxTop = 8, kBoxRight = 70, kBoxBottom = 12, kBoxTextRow = 10;
// Text starts at 40 minus half its length, rounded down: 20 characters fill columns 30 to 49, the
// limit of 59 fills 11 to 69, just inside the frame.
constexpr int kBoxCentre = 40;
constexpr std::uint8_t kTopLeft = 0xC9, kHorizontal = 0xCD, kTopRight = 0xBB, kBottomLeft = 0xC8,
                       kBottomRight = 0xBC, kVertical = 0xBA;

// Text at a 1-based screen position in the current attribute, every byte drawn as its glyph
// (a name or comment byte never acts as a control); the cursor ends after it.
void PutTextAt(int x, int y, std::string_view text) {
    console::PutText(x - 1, y - 1, text, console::TextAttr());
    // Text that reaches the right edge would put the cursor past the screen, so it stops in the
    // last column.
    console::SetCursorPosition(
        std::min<int>(x - 1 + static_cast<int>(text.size()), console::kColumns - 1), y - 1);
}

// An extended key arrives as 0 and then a second code; both are read, or the second would pass for
// the next key.
void DropWaitingKey() {
    if (console::ReadKey() == 0) console::ReadKey();
}

void DrawBox(std::string_view text, std::uint8_t textColor) {
    console::Window(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
    console::TextBackground(console::LightGray);
    console::TextColor(console::White);
    console::ClrScr();
    // The small window confined the clearing to the box; the frame's coordinates count from the
    // screen's corner, so the full window must be back first.
    console::Window(1, 1, console::kColumns, console::kRows);
    const std::string line(kBoxRight - kBoxLeft - 1, static_cast<char>(kHorizontal));
    const auto frameLine = [&line](int row, std::uint8_t left, std::uint8_t right) {
        console::GotoXY(kBoxLeft, row);
        console::WriteChar(left);
        console::Write(line);
        console::WriteChar(right);
    };
    frameLine(kBoxTop, kTopLeft, kTopRight);
    frameLine(kBoxBottom, kBottomLeft, kBottomRight);
    for (const int column : {kBoxLeft, kBoxRight}) {
        for (int row = kBoxTop + 1; row < kBoxBottom; ++row) {
            console::GotoXY(column, row);
            console::WriteChar(kVertical);
        }
    }
    text = text.substr(0, kBoxTextLimit);
    console::TextColor(textColor);
    PutTextAt(kBoxCentre - static_cast<int>(text.size() / 2), kBoxTextRow, text);
}

}  // namespace

std::string Cp437(std::string_view utf8) { return console::Utf8ToCp437(utf8); }

std::uint8_t WaitKey() {
    if (console::KeyPressed()) DropWaitingKey();
    const std::uint8_t key = console::ReadKey();
    if (key == 0) console::ReadKey();
    return key;
}

bool EscPressed() {
    if (!console::KeyPressed()) return false;
    const std::uint8_t key = console::ReadKey();
    if (key == 0) console::ReadKey();
    return key == 27;
}

// Only the hidden bit changes, so CursorOn brings back the same shape.
void CursorOff() { console::SetCursorShape(console::CursorShape() | console::kCursorHiddenBit); }

void CursorOn() { console::SetCursorShape(console::CursorShape() & ~console::kCursorHiddenBit); }

void StatusLine(std::string_view text, std::uint8_t color) {
    console::Window(1, 1, console::kColumns, console::kRows);
    console::TextBackground(console::Black);
    console::TextColor(color);
    CursorOff();
    PutTextAt(1, console::kRows, text.substr(0, kStatusLineWidth));
}

void MessageBoxWait(std::string_view text) {
    CursorOff();
    DrawBox(text, console::Red);
    WaitKey();
}

void MessageBox(std::string_view text) {
    DrawBox(text, console::Black);
    CursorOff();
    console::Flush();
}

LogCursor& SavedLogCursor() {
    static LogCursor cursor;
    return cursor;
}

void RestoreLogWindow() {
    console::Window(2, 3, 79, 18);
    console::TextBackground(console::Blue);
    console::TextColor(console::White);
    // The position counts from the window's corner, so Window comes first: a saved 1,1 is screen
    // column 2, row 3.
    console::GotoXY(SavedLogCursor().x, SavedLogCursor().y);
}

}  // namespace common
