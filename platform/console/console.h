// Console: the PC's 80 x 25 colour text screen, BIOS keyboard, mouse and speaker.
//
// Programs draw into a buffer of 80 x 25 cells (code page 437 character + attribute byte)
// with the operations of a DOS CRT unit: an output window, a cursor, a text attribute and
// teletype-style writes. Keys come in BIOS form (ASCII code + scan code). Behind the buffer
// sits one back end: the terminal (ncursesw; or plain ANSI for programs linked without
// ncurses) or headless (tests: screen in memory, keys from a script, tones recorded).
//
// Selection at first use: HBX_CONSOLE=headless forces headless; otherwise the terminal when
// standard output is a terminal (HBX_CONSOLE=ansi: the ANSI one), headless when it is not.
// Nothing has to be initialised explicitly; the terminal is restored at exit and on fatal
// signals. One thread: call the console from the program's main thread only.
//
// Linking: hbx_console brings the ncursesw terminal. A program that must not link ncurses
// (the statically linked self-extractor) sets the target property HBX_CONSOLE_ANSI to ON and
// gets the dependency-free ANSI/VT100 terminal instead, with the same interface.
//
// Coordinates: the CRT operations (Window, GotoXY, WhereX/WhereY) are 1-based, GotoXY and
// WhereX/WhereY relative to the output window. Cell access and mouse positions are 0-based
// screen coordinates (column 0-79, row 0-24), as in video memory. Every write is clipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// ---- Cells and attributes -----------------------------------------------------------------

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink (shown on the
// terminal as a bright background).
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

enum Color : uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGray,
    DarkGray,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White
};
constexpr uint8_t kBlink = 0x80;
constexpr uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
    return uint8_t((background & 0x07) << 4 | (foreground & 0x0F));
}

// ---- CRT operations -----------------------------------------------------------------------

// Output window, 1-based inclusive screen coordinates; an invalid rectangle is ignored.
// Moves the cursor to the window's top left corner.
void Window(int x1, int y1, int x2, int y2);
struct WindowRect {
    int x1, y1, x2, y2;
};
WindowRect CurrentWindow();

// Cursor relative to the window (1-based); a position outside the window is ignored.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

// TextColor: 0-15; a value above 15 means colour (value mod 16) blinking.
// TextBackground: 0-7. TextAttr/SetTextAttr: the whole attribute byte.
void TextColor(int color);
void TextBackground(int color);
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);

// Teletype output of code page 437 bytes at the cursor in the text attribute. Only BEL
// (beep), BS (one column left), CR (column 1) and LF (one row down) act as controls; every
// other byte 0x00-0xFF is drawn as its glyph. Text wraps at the window's right edge and the
// window scrolls up when a row below its last is needed. Wrapping is deferred: a character
// written into the last column leaves the cursor there until the next byte is written (the
// wrap then comes first), so filling the bottom row never scrolls the window.
void Write(std::string_view cp437);
void WriteChar(uint8_t ch);
void WriteLn(std::string_view cp437 = {});  // text, then CR LF

void ClrScr();   // window filled with blanks in the text attribute; cursor to (1,1)
void ClrEol();   // from the cursor to the window's right edge
void InsLine();  // rows from the cursor's down by one inside the window
void DelLine();  // rows below the cursor's up by one inside the window
// Scrolls the window's content by lines (> 0 up, < 0 down), blank rows in the text attribute.
void ScrollWindow(int lines);

// ---- Direct cell access (0-based screen coordinates, clipped) ------------------------------

Cell GetCell(int column, int row);
void PutCell(int column, int row, Cell cell);
// Cells from (column, row) to the right, no controls, no wrap; cut at the screen's edge.
void PutCells(int column, int row, const Cell* cells, int count);
// Text from (column, row) in one attribute, no controls, no wrap; cut at the screen's edge.
void PutText(int column, int row, std::string_view cp437, uint8_t attr);

// ---- Cursor (BIOS shape word: high byte start scan line, low byte end line) ---------------

constexpr uint16_t kCursorNormal = 0x0607;
constexpr uint16_t kCursorHiddenBit = 0x2000;  // bit 5 of the start line
uint16_t CursorShape();
void SetCursorShape(uint16_t shape);
// Hidden when bit 5 of the start line is set or the start line lies below the end line.
bool CursorVisible();
// Absolute cursor position (0-based), the one the CRT operations also move.
void SetCursorPosition(int column, int row);
int CursorColumn();
int CursorRow();

// Sends the changed cells and the cursor to the terminal. Called by every key read and poll
// and by Delay; programs call it after drawing that is not followed by either.
void Flush();

// ---- Keyboard -----------------------------------------------------------------------------

// BIOS key word: scan code in the high byte, ASCII code in the low byte (0 for extended keys).
using KeyCode = uint16_t;
constexpr uint8_t AsciiOf(KeyCode key) { return uint8_t(key & 0xFF); }
constexpr uint8_t ScanOf(KeyCode key) { return uint8_t(key >> 8); }

enum : KeyCode {
    kbEsc = 0x011B,
    kbEnter = 0x1C0D,
    kbCtrlEnter = 0x1C0A,
    kbTab = 0x0F09,
    kbShiftTab = 0x0F00,
    kbBack = 0x0E08,
    kbCtrlBack = 0x0E7F,
    kbSpace = 0x3920,
    kbUp = 0x4800,
    kbDown = 0x5000,
    kbLeft = 0x4B00,
    kbRight = 0x4D00,
    kbHome = 0x4700,
    kbEnd = 0x4F00,
    kbPgUp = 0x4900,
    kbPgDn = 0x5100,
    kbIns = 0x5200,
    kbDel = 0x5300,
    kbCtrlUp = 0x8D00,
    kbCtrlDown = 0x9100,
    kbCtrlLeft = 0x7300,
    kbCtrlRight = 0x7400,
    kbCtrlHome = 0x7700,
    kbCtrlEnd = 0x7500,
    kbCtrlPgUp = 0x8400,
    kbCtrlPgDn = 0x7600,
    kbCtrlIns = 0x9200,
    kbCtrlDel = 0x9300,
    kbF1 = 0x3B00,
    kbF2 = 0x3C00,
    kbF3 = 0x3D00,
    kbF4 = 0x3E00,
    kbF5 = 0x3F00,
    kbF6 = 0x4000,
    kbF7 = 0x4100,
    kbF8 = 0x4200,
    kbF9 = 0x4300,
    kbF10 = 0x4400,
    kbF11 = 0x8500,
    kbF12 = 0x8600,
    kbCtrlF4 = 0x6100,  // reserved: the disk-change key, never delivered (SetDiskChangeHook)
    kbGrayMinus = 0x4A2D,
    kbGrayPlus = 0x4E2B,
    kbGrayStar = 0x372A,
};
// Function keys n = 1..12 plain and with a modifier; Alt with a letter or digit.
KeyCode FunctionKey(int n);
KeyCode ShiftFunctionKey(int n);
KeyCode CtrlFunctionKey(int n);
KeyCode AltFunctionKey(int n);
KeyCode AltKey(char letterOrDigit);  // 0 when there is none

// BIOS shift-state bits, as the keyboard flags byte holds them.
enum : uint8_t { kShiftRight = 0x01, kShiftLeft = 0x02, kShiftCtrl = 0x04, kShiftAlt = 0x08 };
constexpr uint8_t kShiftAny = kShiftRight | kShiftLeft;

bool KeyPressed();      // a key (or the second code of an extended key) is waiting
uint8_t ReadKey();      // CRT style: ASCII code; an extended key gives 0, then its scan code
KeyCode ReadKeyWord();  // BIOS style: waits and returns the whole key word
std::optional<KeyCode> PeekKeyWord();  // the waiting key word without taking it
uint8_t ShiftState();                  // modifiers of the last key read

// A line typed at the cursor, echoed in the text attribute, as a CRT read of a line: Backspace
// takes back the last character, Esc the whole line, Enter ends it (the cursor goes to the
// next line). Extended keys are ignored; at most maxLength characters are taken.
std::string ReadLine(size_t maxLength = 255);

// Ctrl-F4 changes the disk of the removable drive. The layer keeps the key from the program
// and opens the disk prompt over the status line (row 25) instead: the drive and the disk in
// it, and the number of the disk to put in ("Laufwerk A: Diskette 3   Diskette Nr. (ENTER =
// 4, ESC = keine): "; Enter alone puts the next disk in, Esc changes nothing). After a change
// "Diskette 4 in Laufwerk A:" stays until the next key, which only closes it. Then the row,
// the cursor and the output state are as they were, and the program sees the new disk when
// it looks. The hook tells the prompt about the drive and changes the disk; without one
// (nothing set) Ctrl-F4 does nothing.
struct DiskInDrive {
    char drive = 0;    // the removable drive Ctrl-F4 acts on; 0: there is none
    int disk = 0;      // the disk in it; 0: none
    int nextDisk = 1;  // the disk that Enter alone puts in
};
struct DiskChangeHook {
    std::function<DiskInDrive()> inDrive;
    // Puts disk `disk` into the drive (0: the next one); false when that failed.
    std::function<bool(int disk)> insert;
    explicit operator bool() const { return inDrive && insert; }
};
// Returns the previous hook.
DiskChangeHook SetDiskChangeHook(DiskChangeHook hook);

// ---- Events (the windowing framework: keys and mouse in one queue) -----------------------

enum class EventKind : uint8_t { None, Key, MouseDown, MouseUp, MouseMove };
enum : uint8_t { kMouseLeft = 0x01, kMouseRight = 0x02, kMouseMiddle = 0x04 };

struct Event {
    EventKind kind = EventKind::None;
    KeyCode key = 0;           // Key
    uint8_t shift = 0;         // Key: BIOS shift-state bits
    int column = 0, row = 0;   // mouse: 0-based cell
    uint8_t buttons = 0;       // mouse: buttons held after the event
    bool doubleClick = false;  // MouseDown: second press at the same cell within a short time
    friend bool operator==(const Event&, const Event&) = default;
};

// Takes the next waiting event without waiting; false when there is none.
bool PollEvent(Event& event);
// Waits up to timeoutMs (negative: without limit) for the next event. Headless, a wait with
// nothing waiting takes the next scripted item at once (and ends the program when there is
// none, see below). A wait with a limit also comes back (false) after the disk prompt of
// Ctrl-F4. ReadKey and ReadKeyWord skip mouse events.
bool WaitEvent(Event& event, int timeoutMs);
// Mouse reporting of the terminal (off at start, so that the terminal's own text selection
// works for programs without a mouse); the windowing framework switches it on.
void SetMouseReporting(bool on);
bool MouseReporting();

// ---- Speaker ------------------------------------------------------------------------------

void Sound(unsigned hz);  // speaker on at hz until NoSound
void NoSound();
void Delay(unsigned ms);  // headless: virtual time, returns at once
// Speaker on the terminal: HBX_SPEAKER=bell (default; one bell per tone) or off.

struct Tone {
    unsigned hz = 0;
    unsigned ms = 0;  // Delay time while the tone sounded
    friend bool operator==(const Tone&, const Tone&) = default;
};
constexpr Tone kBellTone{800, 100};  // what BEL in Write sounds

// ---- Code page 437 ------------------------------------------------------------------------

// Unicode of a code page 437 byte, with the screen glyphs of 0x01-0x1F and 0x7F (0x00 and
// 0xFF show as blanks: U+0020 and U+00A0).
char32_t Cp437ToUnicode(uint8_t ch);
std::string Cp437ToUtf8(std::string_view cp437);
// UTF-8 to code page 437; a character without a code becomes '?', bad UTF-8 too.
std::string Utf8ToCp437(std::string_view utf8);

// ---- Key scripts --------------------------------------------------------------------------

// Notation (HBX_KEYS; tokens separated by blanks):
//   J a 5 + /          a single printable character: that key (letters keep their case)
//   Enter Esc Tab Space Backspace Ins Del Home End PgUp PgDn Up Down Left Right
//   Gray+ Gray- Gray*  F1 .. F12      named keys; names are not case-sensitive
//   Shift-K Ctrl-K Alt-K              one modifier: Shift- before a named key (Shift-Tab,
//                                     Shift-F1, Shift-Ins), Ctrl- and Alt- before a named
//                                     key, a letter or a digit (Ctrl-A = ASCII 1, Alt-X)
//   "some text"        each character typed as its key; \" and \\ inside; UTF-8 becomes CP437
//   ahead:KEY          the key is already typed ahead: a poll sees it (Esc during work)
//   click:X,Y  rclick:X,Y  dblclick:X,Y  drag:X1,Y1,X2,Y2  move:X,Y
//                      mouse actions at 0-based cells (left button; rclick the right one)
//   wait:MS            virtual time for the VGA viewer; the console ignores it
// A scripted key (not "ahead") is pressed when the program waits for input with nothing
// waiting. Ctrl-F4 in a script opens the disk prompt as the real key does.
struct ScriptItem {
    enum class Kind : uint8_t { Input, Wait } kind = Kind::Input;
    Event event;              // Input: a key or one mouse event
    bool typedAhead = false;  // Input: "ahead:" key
    unsigned waitMs = 0;      // Wait
    friend bool operator==(const ScriptItem&, const ScriptItem&) = default;
};
// A key with its shift state, and one mouse event, as ParseKeyScript gives them.
ScriptItem KeyItem(KeyCode key, uint8_t shift = 0);
ScriptItem MouseItem(EventKind kind, int column, int row, uint8_t buttons,
                     bool doubleClick = false);
struct KeyScript {
    std::vector<ScriptItem> items;
    std::string error;  // empty when the whole text parsed; else names the bad token
};
KeyScript ParseKeyScript(std::string_view text);

// ---- Headless interface for tests and scripts ---------------------------------------------
//
// Headless, when HBX_SCREEN names a file, the screen is appended to it as text (25 lines of
// UTF-8, trailing blanks cut, then a line holding a form feed) each time the program waits
// for a key with none waiting, and once at exit. Keys come from HBX_KEYS. When the scripted
// input runs out, the next wait dumps the screen, prints "no more keys" on standard error and
// ends the program with exit code 3; a bad HBX_KEYS ends it with exit code 3 and the error.

bool IsHeadless();
// Restores the terminal (headless: writes the final dump); runs by itself at exit. Later
// drawing is kept in the buffer but no longer shown; a later wait for a key ends the program
// with exit code 3 and "no more keys", as it does when the terminal's input has ended.
void Shutdown();
// On a terminal, the last screen stays readable after the program ends, as a DOS program's
// output does: after the restore, its rows up to the last one that is not blank are written
// to the terminal's own screen as plain text. Off by default.
void KeepScreenOnExit(bool keep);
// Switches this process to a fresh headless console: blank screen in attribute 7, whole-
// screen window, cursor (1,1) shape kCursorNormal, no input, no tones, no hook.
void ResetHeadless();
// Appends scripted input (same notation); false and nothing added on a bad script.
bool InjectKeys(std::string_view script);
void InjectEvent(const Event& event, bool typedAhead = false);
std::string DumpText();        // 25 lines of UTF-8, trailing blanks cut, each ending "\n"
std::string DumpAttributes();  // 25 lines of 80 two-digit upper-case hex attributes
std::string RowText(int row);  // one row (0-based) as UTF-8, all 80 cells
std::vector<Tone> RecordedTones();
void ClearTones();

}  // namespace console
