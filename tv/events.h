// Events of the windowing framework: keys in BIOS form, mouse, commands and broadcasts.
//
// Every view receives work as a TEvent. Keys carry the BIOS key word (scan code in the high
// byte, ASCII in the low byte); mouse events carry screen coordinates; commands and
// broadcasts carry a command number and an optional pointer. Commands 0-255 can be disabled
// through command sets; numbers above 255 are always enabled. The framework's own commands
// use the numbers below 100 and from 256 on, so the program's commands take 100-255. The
// dialog answers cmOK, cmCancel, cmYes and cmNo stay enabled whatever a program disables, so
// that a dialog opened while everything else is disabled can still be answered.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

#include "platform/console/console.h"
#include "tv/geometry.h"

namespace tv {

// clang-format off
// Event kinds (bit masks, so that a view can ask for several at once).
enum : std::uint16_t {
    evNothing = 0x0000,
    evMouseDown = 0x0001, evMouseUp = 0x0002, evMouseMove = 0x0004,
    evMouseAuto = 0x0008,  // a button held down, repeated while the mouse rests
    evKeyDown = 0x0010, evCommand = 0x0100, evBroadcast = 0x0200,
    evMouse = 0x000F, evKeyboard = 0x0010,
};

enum : std::uint8_t { mbLeftButton = 0x01, mbRightButton = 0x02 };

// Standard commands.
enum : std::uint16_t {
    cmValid = 0, cmQuit = 1, cmMenu = 3, cmClose = 4, cmZoom = 5, cmResize = 6,
    cmNext = 7, cmPrev = 8,
    cmOK = 10, cmCancel = 11, cmYes = 12, cmNo = 13, cmDefault = 14,
    // editor and clipboard
    cmCut = 20, cmCopy = 21, cmPaste = 22, cmUndo = 23, cmClear = 24,
    cmSave = 80, cmSaveAs = 81, cmFind = 82, cmReplace = 83, cmSearchAgain = 84,
    // broadcasts
    cmReceivedFocus = 50, cmReleasedFocus = 51, cmCommandSetChanged = 52,
    cmScrollBarChanged = 53, cmScrollBarClicked = 54, cmSelectWindowNum = 55,
    cmListItemSelected = 56,
    // the standard dialogs' own
    cmFileFocused = 260, cmChangeDir = 262, cmRevert = 263,
};

// BIOS key words: those of the console layer, and the framework's own (Shift+Ins and
// Shift+Del have no key word of their own in the BIOS; the framework gives them these from
// the shift state).
using console::kbEsc; using console::kbEnter; using console::kbTab;
using console::kbShiftTab; using console::kbBack; using console::kbSpace;
using console::kbUp; using console::kbDown; using console::kbLeft;
using console::kbRight; using console::kbHome; using console::kbEnd;
using console::kbPgUp; using console::kbPgDn; using console::kbIns;
using console::kbDel; using console::kbCtrlLeft; using console::kbCtrlRight;
using console::kbCtrlHome; using console::kbCtrlEnd; using console::kbCtrlPgUp;
using console::kbCtrlPgDn; using console::kbCtrlIns; using console::kbCtrlDel;
using console::kbGrayPlus; using console::kbGrayMinus; using console::kbF1;
using console::kbF2; using console::kbF3; using console::kbF4;
using console::kbF5; using console::kbF6; using console::kbF7;
using console::kbF8; using console::kbF9; using console::kbF10;
using console::kbCtrlF4;
enum : std::uint16_t {
    kbNoKey = 0x0000, kbShiftIns = 0x0500, kbShiftDel = 0x0700, kbShiftF1 = 0x5400,
    kbShiftF2 = 0x5500, kbShiftF3 = 0x5600, kbShiftF4 = 0x5700, kbShiftF5 = 0x5800,
    kbShiftF6 = 0x5900, kbShiftF7 = 0x5A00, kbShiftF8 = 0x5B00, kbShiftF9 = 0x5C00,
    kbShiftF10 = 0x5D00, kbCtrlF1 = 0x5E00, kbCtrlF2 = 0x5F00, kbCtrlF3 = 0x6000,
    kbCtrlF5 = 0x6200, kbCtrlF6 = 0x6300, kbCtrlF7 = 0x6400, kbCtrlF8 = 0x6500,
    kbCtrlF9 = 0x6600, kbCtrlF10 = 0x6700, kbAltF1 = 0x6800, kbAltF2 = 0x6900,
    kbAltF3 = 0x6A00, kbAltF4 = 0x6B00, kbAltF5 = 0x6C00, kbAltF6 = 0x6D00,
    kbAltF7 = 0x6E00, kbAltF8 = 0x6F00, kbAltF9 = 0x7000, kbAltF10 = 0x7100,
    kbAltX = 0x2D00, kbAltQ = 0x1000, kbCtrlL = 0x260C, kbCtrlY = 0x1519,
};
// clang-format on

// The character a key word types (0 for keys that type nothing).
constexpr char charOf(std::uint16_t keyCode) { return static_cast<char>(keyCode & 0xFF); }
// The letter of an Alt+letter key word ('A'..'Z'), or 0.
char altLetter(std::uint16_t keyCode);
// The Alt+letter key word of a letter (either case), or kbNoKey.
std::uint16_t altKeyOf(char letter);

struct TEvent {
    std::uint16_t what = evNothing;
    struct Mouse {
        TPoint where;              // screen coordinates (made local by the receiving view)
        std::uint8_t buttons = 0;  // mbLeftButton, mbRightButton
        bool doubleClick = false;
    } mouse;
    struct Key {
        std::uint16_t keyCode = kbNoKey;
        std::uint8_t shift = 0;  // BIOS shift-state bits (console::kShiftAny, ...)
        char charCode() const { return charOf(keyCode); }
        std::uint8_t scanCode() const { return keyCode >> 8; }
    } keyDown;
    struct Message {
        std::uint16_t command = 0;
        void* infoPtr = nullptr;
    } message;

    static TEvent key(std::uint16_t keyCode);
    static TEvent command(std::uint16_t command, void* info = nullptr);
    static TEvent broadcast(std::uint16_t command, void* info = nullptr);
    static TEvent mouseEvent(std::uint16_t what, TPoint where, std::uint8_t buttons,
                             bool doubleClick = false);
};

// A set of the commands 0-255; commands above 255 are never in a set and always enabled.
class TCommandSet {
public:
    TCommandSet() = default;
    TCommandSet(std::initializer_list<std::uint16_t> commands);
    template <class Range>
    static TCommandSet of(const Range& commands) {
        TCommandSet set;
        for (auto c : commands) set.enable(static_cast<std::uint16_t>(c));
        return set;
    }
    static TCommandSet all();

    bool has(std::uint16_t command) const { return command < 256 && bits_.test(command); }
    bool empty() const { return bits_.none(); }
    void enable(std::uint16_t command) {
        if (command < 256) bits_.set(command);
    }
    void disable(std::uint16_t command) {
        if (command < 256) bits_.reset(command);
    }
    void enable(const TCommandSet& s) { bits_ |= s.bits_; }
    void disable(const TCommandSet& s) { bits_ &= ~s.bits_; }
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

private:
    std::bitset<256> bits_;
};

}  // namespace tv
