// The screen buffer, the CRT operations, the BIOS keyboard buffer and the speaker, over the
// back end chosen at first use.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/console/backend.h"
#include "platform/console/disk_prompt.h"
#include "platform/console/headless.h"
#include "platform/console/terminal_support.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

// Polls flush at most this often; waits and delays always flush.
constexpr auto kPollFlushInterval = std::chrono::milliseconds(15);
// Two presses at one cell within this time make a double click (terminals only).
constexpr auto kDoubleClickTime = std::chrono::milliseconds(400);

// The whole console state. The window is 1-based and inclusive, but the cursor in `screen` is
// 0-based and absolute; Left, Top, Right and Bottom convert between them.
struct State {
    ScreenImage screen;
    WindowRect window{1, 1, kColumns, kRows};
    bool wrapPending = false;  // a character went into the window's last column
    uint8_t attr = 0x07;
    bool dirty = true;
    Clock::time_point lastFlush{};

    std::deque<Event> buffer;  // the keyboard buffer (mouse events too)
    int pendingScan = -1;      // second code of an extended key read with ReadKey
    uint8_t lastShift = 0;
    DiskChangeHook diskChangeHook;
    bool mouseReporting = false;

    unsigned toneHz = 0;  // speaker frequency, 0 = off
    unsigned toneMs = 0;  // Delay time while it sounded
    std::vector<Tone> tones;

    std::unique_ptr<Backend> backend;
    HeadlessBackend* headless = nullptr;  // backend, when it is the headless one
    bool shutDown = false;
    bool keepScreenOnExit = false;

    // The last press and its time are kept here for the double-click test in Accept.
    Event lastPress;
    Clock::time_point lastPressTime{};

    State() { screen.cells.fill(Cell{}); }
};

State& S() {
    static State state;
    return state;
}

[[noreturn]] void BadScript(const std::string& error) {
    std::fprintf(stderr, "HBX_KEYS: %s\n", error.c_str());
    std::exit(3);
}

// Replaces any back end in use. The plain pointer is taken before ownership moves into s.backend,
// and stays valid as long as that back end does.
void UseHeadless(std::vector<ScriptItem> script, std::string dumpPath) {
    State& s = S();
    auto headless = std::make_unique<HeadlessBackend>(std::move(script), std::move(dumpPath));
    s.headless = headless.get();
    s.backend = std::move(headless);
}

void AtExit() { Shutdown(); }

// Creates the back end on the first call and returns the same one later. If the terminal cannot be
// set up, the headless back end takes its place.
Backend& Device() {
    State& s = S();
    if (s.backend) return *s.backend;
    const char* mode = std::getenv("HBX_CONSOLE");
    const std::string_view choice = mode != nullptr ? mode : "";
    if (choice != "headless" && isatty(STDOUT_FILENO))
        s.backend = choice == "ansi" ? MakeAnsiBackend() : MakeTerminalBackend();
    if (!s.backend) {
        const char* keys = std::getenv("HBX_KEYS");
        KeyScript script = ParseKeyScript(keys != nullptr ? keys : "");
        if (!script.error.empty()) BadScript(script.error);
        const char* dump = std::getenv("HBX_SCREEN");
        UseHeadless(std::move(script.items), dump != nullptr ? dump : "");
    }
    // Reached only when a back end was just created, so the handler is registered once here. S()
    // was constructed earlier, so at exit the handler runs before the state is destroyed.
    std::atexit(AtExit);
    // Passes on a SetMouseReporting call made before there was a back end.
    s.backend->SetMouseReporting(s.mouseReporting);
    return *s.backend;
}

// Does no bounds check: callers must clip to 0-79 and 0-24 first.
Cell& At(int column, int row) { return S().screen.cells[row * kColumns + column]; }

// ---- Window geometry (0-based absolute) ----

int Left() { return S().window.x1 - 1; }
int Top() { return S().window.y1 - 1; }
int Right() { return S().window.x2 - 1; }
int Bottom() { return S().window.y2 - 1; }

void MarkDirty() { S().dirty = true; }

void FillRow(int row, int from, int to, uint8_t attr) {
    for (int column = from; column <= to; ++column) At(column, row) = Cell{' ', attr};
}

// Moves rows [top, bottom] of the window by lines (> 0 up, < 0 down).
void ScrollRows(int top, int bottom, int lines) {
    // Scrolling rows 5-10 up by 2 copies rows 7-10 to 5-8 and blanks 9 and 10. Columns outside the
    // window are not touched.
    State& s = S();
    const int height = bottom - top + 1;
    if (lines == 0 || height <= 0) return;
    const int width = Right() - Left() + 1;
    // A scroll by the full height or more leaves no row to copy, so the area is only blanked; the
    // branches below can then rely on a distance smaller than the height.
    if (lines >= height || -lines >= height) {
        for (int row = top; row <= bottom; ++row) FillRow(row, Left(), Right(), s.attr);
    } else if (lines > 0) {
        // Copies from the top down, so that each source row is read before it is overwritten; the
        // downward scroll runs from the bottom up for the same reason.
        for (int row = top; row + lines <= bottom; ++row)
            std::memmove(&At(Left(), row), &At(Left(), row + lines), width * sizeof(Cell));
        for (int row = bottom - lines + 1; row <= bottom; ++row)
            FillRow(row, Left(), Right(), s.attr);
    } else {
        const int down = -lines;
        for (int row = bottom; row - down >= top; --row)
            std::memmove(&At(Left(), row), &At(Left(), row - down), width * sizeof(Cell));
        for (int row = top; row < top + down; ++row) FillRow(row, Left(), Right(), s.attr);
    }
    MarkDirty();
}

// Keeps the cursor inside the window (it may stand outside after SetCursorPosition).
void ClampCursorToWindow() {
    // A coordinate outside goes to the left or top edge, not to the nearest one, and each is
    // judged on its own: a valid row survives a bad column.
    ScreenImage& screen = S().screen;
    if (screen.cursorColumn < Left() || screen.cursorColumn > Right()) screen.cursorColumn = Left();
    if (screen.cursorRow < Top() || screen.cursorRow > Bottom()) screen.cursorRow = Top();
}

// Leaves the column alone, as LF does; only on the window's bottom row does the content scroll
// instead.
void LineFeed() {
    ScreenImage& screen = S().screen;
    if (screen.cursorRow < Bottom()) {
        ++screen.cursorRow;
    } else {
        ScrollRows(Top(), Bottom(), 1);
    }
}

// The wrap that the last column deferred: to column 1 of the next row.
void ResolveWrap() {
    State& s = S();
    if (!s.wrapPending) return;
    s.wrapPending = false;
    s.screen.cursorColumn = Left();
    LineFeed();
}

// Must run before toneHz and toneMs change, because it stores the tone that is ending. Sound(440),
// Delay(100), NoSound() records {440, 100}. On a terminal nothing is recorded.
void RecordTone() {
    State& s = S();
    if (s.toneHz != 0 && s.headless != nullptr) s.tones.push_back(Tone{s.toneHz, s.toneMs});
}

void Bell() {
    State& s = S();
    if (s.headless != nullptr) s.tones.push_back(kBellTone);
    Device().Speaker(kBellTone.hz);
    if (s.toneHz == 0) Device().Speaker(0);
}

// ---- Input ----

// A wait without limit that nothing can end (the terminal is gone, or the console was shut
// down) ends the program as running out of scripted keys does, so that nothing hangs.
[[noreturn]] void InputEnded() {
    // std::exit runs the atexit handler, so a terminal still in use is restored on this way out.
    std::fflush(stdout);
    std::fputs("no more keys\n", stderr);
    std::exit(3);
}

// The next key from the device itself, the screen shown first: what the disk prompt reads,
// past the keyboard buffer, which keeps the keys typed ahead for the program.
KeyCode NextPromptKey() {
    // Reads the device without Accept, so a second Ctrl-F4 reaches the prompt as a key and cannot
    // open another prompt inside it. Mouse events are dropped.
    Event event;
    while (true) {
        Flush();
        if (!Device().WaitInput(event, -1)) InputEnded();
        if (event.kind == EventKind::Key) return event.key;
    }
}

// The disk prompt over row 25; the row, the cursor and the output state come back after it.
void AskForDisk() {
    // Copies the whole image but puts back only the last row and the cursor, as these are what the
    // prompt is to leave unchanged. The deferred wrap is saved too, since moving the cursor
    // cancels it.
    State& s = S();
    const ScreenImage saved = s.screen;
    const bool wrapPending = s.wrapPending;
    RunDiskPrompt(s.diskChangeHook, NextPromptKey);
    const int row = (kRows - 1) * kColumns;
    std::copy_n(saved.cells.begin() + row, kColumns, s.screen.cells.begin() + row);
    s.screen.cursorColumn = saved.cursorColumn;
    s.screen.cursorRow = saved.cursorRow;
    s.screen.cursorShape = saved.cursorShape;
    s.wrapPending = wrapPending;
    MarkDirty();
}

bool IsDiskKey(const Event& event) { return event.kind == EventKind::Key && event.key == kbCtrlF4; }

// Takes an event into the keyboard buffer; Ctrl-F4 opens the disk prompt instead.
void Accept(Event event) {
    // Expects s.backend to exist; its callers reach it after Device(). The disk key is swallowed
    // even when no hook is set.
    State& s = S();
    if (IsDiskKey(event)) {
        if (s.diskChangeHook) AskForDisk();
        return;
    }
    if (event.kind == EventKind::MouseDown && !s.backend->scripted()) {
        const auto now = Clock::now();
        // The last condition keeps a third quick press from counting as another double click:
        // after single and double, the third press is single again.
        event.doubleClick = s.lastPress.kind == EventKind::MouseDown &&
                            s.lastPress.column == event.column && s.lastPress.row == event.row &&
                            s.lastPress.buttons == event.buttons &&
                            now - s.lastPressTime < kDoubleClickTime && !s.lastPress.doubleClick;
        s.lastPress = event;
        s.lastPressTime = now;
    }
    s.buffer.push_back(event);
}

// Lets a program poll in a tight loop without sending the screen each time: 100 polls within 15 ms
// flush at most once or twice.
void FlushIfDue() {
    if (S().dirty && Clock::now() - S().lastFlush >= kPollFlushInterval) Flush();
}

void PumpAvailable() {
    if (S().shutDown) return;
    Backend& device = Device();
    Event event;
    while (device.PollInput(event)) Accept(event);
}

// Drops mouse events in front of the first key; true when a key is then waiting.
bool KeyWaiting() {
    // The dropped mouse events are lost to PollEvent as well, so a program that wants the mouse
    // should not mix in KeyPressed or PeekKeyWord.
    std::deque<Event>& buffer = S().buffer;
    while (!buffer.empty() && buffer.front().kind != EventKind::Key) buffer.pop_front();
    return !buffer.empty();
}

}  // namespace

// ---- CRT operations ----

void Window(int x1, int y1, int x2, int y2) {
    // A bad rectangle leaves window, cursor and deferred wrap as they were.
    if (x1 < 1 || y1 < 1 || x2 > kColumns || y2 > kRows || x1 > x2 || y1 > y2) return;
    State& s = S();
    s.window = WindowRect{x1, y1, x2, y2};
    s.wrapPending = false;
    s.screen.cursorColumn = x1 - 1;
    s.screen.cursorRow = y1 - 1;
    MarkDirty();
}

WindowRect CurrentWindow() { return S().window; }

// In a window that starts at (10, 5), GotoXY(1, 1) puts the cursor at absolute column 9, row 4. A
// valid move cancels a deferred wrap, so the next character lands exactly there.
void GotoXY(int x, int y) {
    State& s = S();
    const int column = Left() + x - 1, row = Top() + y - 1;
    if (x < 1 || y < 1 || column > Right() || row > Bottom()) return;
    s.wrapPending = false;
    s.screen.cursorColumn = column;
    s.screen.cursorRow = row;
    MarkDirty();
}

// May be below 1 or beyond the window's width after SetCursorPosition, which takes positions
// outside the window.
int WhereX() { return S().screen.cursorColumn - Left() + 1; }
int WhereY() { return S().screen.cursorRow - Top() + 1; }

// Keeps the background bits and sets blink anew, so a colour up to 15 also ends blinking. With
// attribute 0x17, TextColor(20) gives 0x10 | 0x80 | 0x04 = 0x94.
void TextColor(int color) {
    State& s = S();
    const uint8_t blink = color > 15 ? kBlink : 0;
    s.attr = uint8_t((s.attr & 0x70) | blink | (color & 0x0F));
}

// The mask 0x8F keeps blink and foreground: TextBackground(4) turns 0x07 into 0x47.
void TextBackground(int color) {
    State& s = S();
    s.attr = uint8_t((s.attr & 0x8F) | (color & 0x07) << 4);
}

uint8_t TextAttr() { return S().attr; }
void SetTextAttr(uint8_t attr) { S().attr = attr; }

void WriteChar(uint8_t ch) {
    State& s = S();
    ScreenImage& screen = s.screen;
    ClampCursorToWindow();
    switch (ch) {
        // BEL returns before ResolveWrap because it moves nothing: a deferred wrap stays deferred.
        case 0x07: Bell(); return;
        case 0x08:
            // After a character in the last column the wrap comes first, so the cursor is then
            // already at the left edge and BS does not go back to the row above.
            ResolveWrap();
            if (screen.cursorColumn > Left()) --screen.cursorColumn;
            break;
        case 0x0D:
            ResolveWrap();
            screen.cursorColumn = Left();
            break;
        case 0x0A:
            ResolveWrap();
            LineFeed();
            break;
        default:
            ResolveWrap();
            At(screen.cursorColumn, screen.cursorRow) = Cell{ch, s.attr};
            if (screen.cursorColumn < Right()) {
                ++screen.cursorColumn;
            } else {
                // The cursor stays on the last column; the next drawn character, BS, CR or LF
                // carries out the wrap, while GotoXY, Window and ClrScr cancel it.
                s.wrapPending = true;
            }
    }
    MarkDirty();
}

void Write(std::string_view cp437) {
    for (char ch : cp437) WriteChar(uint8_t(ch));
}

// A text that exactly fills the row leaves an empty row behind it: CR first carries out the
// deferred wrap to the next row, then LF goes down one more.
void WriteLn(std::string_view cp437) {
    Write(cp437);
    Write("\r\n");
}

void ClrScr() {
    State& s = S();
    for (int row = Top(); row <= Bottom(); ++row) FillRow(row, Left(), Right(), s.attr);
    s.wrapPending = false;
    s.screen.cursorColumn = Left();
    s.screen.cursorRow = Top();
    MarkDirty();
}

// Clears up to and including the last column; the cursor and a deferred wrap stay as they are.
void ClrEol() {
    ClampCursorToWindow();
    FillRow(S().screen.cursorRow, S().screen.cursorColumn, Right(), S().attr);
    MarkDirty();
}

// Scrolls only the part from the cursor's row to the window's bottom, so the bottom row is lost
// and the cursor's row becomes blank.
void InsLine() {
    ClampCursorToWindow();
    ScrollRows(S().screen.cursorRow, Bottom(), -1);
}

void DelLine() {
    ClampCursorToWindow();
    ScrollRows(S().screen.cursorRow, Bottom(), 1);
}

void ScrollWindow(int lines) { ScrollRows(Top(), Bottom(), lines); }

// ---- Cells ----

Cell GetCell(int column, int row) {
    // Outside the screen the answer is a default cell: a blank in attribute 0x07.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return Cell{};
    return At(column, row);
}

void PutCell(int column, int row, Cell cell) { PutCells(column, row, &cell, 1); }

void PutCells(int column, int row, const Cell* cells, int count) {
    if (row < 0 || row >= kRows) return;
    for (int i = 0; i < count; ++i) {
        const int c = column + i;
        // Cells left of the screen are skipped, not shifted: with column -2, cells[2] is the first
        // one drawn, at column 0.
        if (c >= 0 && c < kColumns) At(c, row) = cells[i];
    }
    MarkDirty();
}

void PutText(int column, int row, std::string_view cp437, uint8_t attr) {
    if (row < 0 || row >= kRows) return;
    for (size_t i = 0; i < cp437.size(); ++i) {
        const long c = column + long(i);
        if (c >= kColumns) break;
        if (c >= 0) At(int(c), row) = Cell{uint8_t(cp437[i]), attr};
    }
    MarkDirty();
}

// ---- Cursor ----

uint16_t CursorShape() { return S().screen.cursorShape; }

void SetCursorShape(uint16_t shape) {
    S().screen.cursorShape = shape;
    MarkDirty();
}

bool CursorVisible() { return ShapeVisible(S().screen.cursorShape); }

// Checked against the screen, not the window. A cursor left outside the window is brought back by
// ClampCursorToWindow at the next write.
void SetCursorPosition(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    State& s = S();
    s.wrapPending = false;
    s.screen.cursorColumn = column;
    s.screen.cursorRow = row;
    MarkDirty();
}

int CursorColumn() { return S().screen.cursorColumn; }
int CursorRow() { return S().screen.cursorRow; }

// Presents even when nothing is marked dirty; that flag only serves FlushIfDue. After Shutdown it
// does nothing, so later drawing stays in the buffer.
void Flush() {
    State& s = S();
    if (s.shutDown) return;
    Device().Present(s.screen);
    s.dirty = false;
    s.lastFlush = Clock::now();
}

// ---- Keyboard and events ----

bool PollEvent(Event& event) {
    FlushIfDue();
    PumpAvailable();
    std::deque<Event>& buffer = S().buffer;
    if (buffer.empty()) return false;
    event = buffer.front();
    buffer.pop_front();
    // Set when the key is taken from the buffer, not when it arrives, so keys typed ahead do not
    // change ShiftState for the key in hand.
    if (event.kind == EventKind::Key) S().lastShift = event.shift;
    return true;
}

// Events already there are pumped first, so the device is waited on only with an empty buffer.
// Accept may put nothing into the buffer (the disk key), which is why this is a loop.
bool WaitEvent(Event& event, int timeoutMs) {
    if (timeoutMs == 0) return PollEvent(event);
    State& s = S();
    Flush();
    PumpAvailable();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (s.buffer.empty()) {
        if (s.shutDown) {
            if (timeoutMs < 0) InputEnded();
            return false;
        }
        // Recomputed on each round, so the limit covers the whole call and not each wait; -1
        // passes "without limit" on to the device.
        int remaining = -1;
        if (timeoutMs > 0) {
            remaining =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count());
            if (remaining <= 0) return false;
        }
        Event incoming;
        if (!Device().WaitInput(incoming, remaining)) {
            if (timeoutMs < 0) InputEnded();
            return false;
        }
        Accept(incoming);
        Flush();  // the disk prompt may have changed the screen
        // After the disk prompt a wait with a limit comes back, so that its caller looks at the
        // drives again before it waits on.
        if (IsDiskKey(incoming) && timeoutMs > 0) return false;
    }
    return PollEvent(event);
}

bool KeyPressed() {
    if (S().pendingScan >= 0) return true;
    FlushIfDue();
    PumpAvailable();
    return KeyWaiting();
}

// Drops the scan code that ReadKey may still owe, because this call returns whole keys only.
KeyCode ReadKeyWord() {
    S().pendingScan = -1;
    Event event;
    while (true) {
        if (WaitEvent(event, -1) && event.kind == EventKind::Key) return event.key;
    }
}

// An extended key takes two calls: kbUp (0x4800) gives 0 first and keeps 0x48 in pendingScan for
// the next call.
uint8_t ReadKey() {
    State& s = S();
    if (s.pendingScan >= 0) {
        const uint8_t scan = uint8_t(s.pendingScan);
        s.pendingScan = -1;
        return scan;
    }
    const KeyCode key = ReadKeyWord();
    if (AsciiOf(key) == 0) s.pendingScan = ScanOf(key);
    return AsciiOf(key);
}

std::optional<KeyCode> PeekKeyWord() {
    if (!KeyPressed()) return std::nullopt;
    if (S().pendingScan >= 0) return KeyCode(S().pendingScan);
    // KeyPressed has removed the mouse events in front, so the front of the buffer is a key here.
    return S().buffer.front().key;
}

uint8_t ShiftState() { return S().lastShift; }

// Handing back the old hook lets a caller put it back when it is done.
DiskChangeHook SetDiskChangeHook(DiskChangeHook hook) {
    DiskChangeHook previous = std::move(S().diskChangeHook);
    S().diskChangeHook = std::move(hook);
    return previous;
}

// Without a back end the wish is only stored; Device() applies it when it creates one.
void SetMouseReporting(bool on) {
    State& s = S();
    s.mouseReporting = on;
    if (s.backend) s.backend->SetMouseReporting(on);
}

bool MouseReporting() { return S().mouseReporting; }

// ---- Speaker ----

void Sound(unsigned hz) {
    State& s = S();
    RecordTone();
    s.toneHz = hz;
    s.toneMs = 0;
    Device().Speaker(hz);
}

void NoSound() {
    State& s = S();
    RecordTone();
    s.toneHz = 0;
    s.toneMs = 0;
    Device().Speaker(0);
}

// The screen is flushed before the sleep, so the user sees what was drawn during the pause. The
// time counts towards a tone only while one sounds.
void Delay(unsigned ms) {
    State& s = S();
    if (s.toneHz != 0) s.toneMs += ms;
    Flush();
    Device().Sleep(ms);
}

// ---- Life cycle and tests ----

// The rows up to the last one that is not blank, as plain text on the terminal's own screen.
void WriteScreenText() {
    std::string text;
    int lastRow = kRows - 1;
    while (lastRow >= 0 && RowText(lastRow).find_last_not_of(' ') == std::string::npos) --lastRow;
    for (int row = 0; row <= lastRow; ++row) {
        std::string line = RowText(row);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased and only the newline remains.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Calls Device() first, since the kind of back end is not known until one has been chosen; the
// question itself therefore sets up the console.
bool IsHeadless() {
    Device();
    return S().headless != nullptr;
}

// Does nothing on a second call or when the console was never used, so an explicit call and the
// one at exit can both happen.
void Shutdown() {
    State& s = S();
    if (s.shutDown || !s.backend) return;
    RecordTone();
    s.toneHz = 0;
    // Must come before shutDown is set, because Flush ignores calls after that.
    Flush();
    s.shutDown = true;
    s.backend->Shutdown();
    // Comes after the back end has restored the terminal, so that the text lands on the terminal's
    // own screen and not on the one being left.
    if (s.keepScreenOnExit && !s.headless) WriteScreenText();
}

void KeepScreenOnExit(bool keep) { S().keepScreenOnExit = keep; }

void ResetHeadless() {
    State& s = S();
    // The old back end is shut down before UseHeadless destroys it, so a terminal gets its modes
    // back.
    if (s.backend && !s.shutDown) s.backend->Shutdown();
    s.shutDown = false;
    s.screen = ScreenImage{};
    s.screen.cells.fill(Cell{});
    s.window = WindowRect{1, 1, kColumns, kRows};
    s.wrapPending = false;
    s.attr = 0x07;
    s.buffer.clear();
    s.pendingScan = -1;
    s.lastShift = 0;
    s.diskChangeHook = {};
    s.toneHz = s.toneMs = 0;
    s.tones.clear();
    // Read before UseHeadless fills s.backend. If a back end existed, the exit handler is already
    // registered and must not be added twice.
    const bool first = !s.backend;
    UseHeadless({}, "");
    if (first) std::atexit(AtExit);
    s.dirty = true;
}

// Parses the whole script before anything is appended, so a bad token at the end adds none of the
// keys before it. Also false when the console runs on a terminal.
bool InjectKeys(std::string_view script) {
    KeyScript parsed = ParseKeyScript(script);
    if (!parsed.error.empty()) return false;
    Device();
    if (S().headless == nullptr) return false;
    S().headless->Append(parsed.items);
    return true;
}

void InjectEvent(const Event& event, bool typedAhead) {
    Device();
    if (S().headless == nullptr) return;
    ScriptItem item;
    item.event = event;
    item.typedAhead = typedAhead;
    S().headless->Append({item});
}

std::string DumpText() { return ScreenText(S().screen); }

std::string DumpAttributes() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Two digits per cell and a newline per row: 25 * (2 * 80 + 1) = 4025 characters. Attribute
    // 0x1F is written as "1F".
    text.reserve(kRows * (2 * kColumns + 1));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const uint8_t attr = At(column, row).attr;
            text += kHex[attr >> 4];
            text += kHex[attr & 0x0F];
        }
        text += '\n';
    }
    return text;
}

// Collects the 80 code page bytes first and converts them together; the result can be longer than
// 80 bytes, since glyphs beyond ASCII take several in UTF-8. A row outside the screen gives an
// empty string.
std::string RowText(int row) {
    if (row < 0 || row >= kRows) return {};
    std::string line;
    for (int column = 0; column < kColumns; ++column) line += char(At(column, row).ch);
    return Cp437ToUtf8(line);
}

// Returns a copy, so ClearTones does not affect a list already fetched. A tone still sounding is
// missing until Sound, NoSound or Shutdown ends it.
std::vector<Tone> RecordedTones() { return S().tones; }
void ClearTones() { S().tones.clear(); }

}  // namespace console
