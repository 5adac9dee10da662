// What both terminal back ends share: colours, the speaker setting, the message shown on a
// terminal smaller than the screen, and the restore on fatal signals. Internal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console/backend.h"

namespace console {

// Colour indexes 0-15 of an attribute; blink is shown as a bright background.
struct CellColours {
    int foreground, background;
};
constexpr CellColours ColoursOf(uint8_t attr) {
    return CellColours{attr & 0x0F, (attr >> 4 & 0x07) | ((attr & kBlink) ? 0x08 : 0)};
}
// The PC's colour order (blue = 1) to the ANSI order (red = 1).
constexpr int AnsiColour(int pcColour) {
    constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kOrder[pcColour & 7] | (pcColour & 8);
}

// HBX_SPEAKER: "off" silences the speaker; anything else rings the bell once per tone.
bool SpeakerRingsBell();

// Lines shown, centred, instead of the screen on a terminal of columns x rows < 80 x 25.
std::vector<std::string> TooSmallMessage(int columns, int rows);

// A terminal type that cannot place the cursor (TERM=dumb, or a terminfo entry without cursor
// addressing) would show nothing of the screen: the program says so on standard error and ends
// with exit code 1. Without terminfo only the type "dumb" is known to be one.
bool CannotPlaceCursor(const char* terminalType);
[[noreturn]] void RefuseTerminalType(const char* terminalType);

// On SIGINT, SIGTERM, SIGHUP, SIGQUIT and the fatal signals: writes resetSequence to the
// terminal, puts back the terminal modes saved now, and ends as the signal would.
void RestoreTerminalOnSignals(const char* resetSequence);
// Puts back the saved modes (normal end).
void RestoreSavedTerminalModes();

// xterm's mode "Alt sends ESC" (metaSendsEscape). By default xterm sends Alt with a letter as
// that letter with the eighth bit set, a character a program cannot tell from one typed (Alt+Q
// is "ñ"): at start the terminal's setting is saved (XTSAVE), the mode set, and the terminal
// asked whether it took it (DECRQM; VtState learns from the answer); at the end the saved
// setting comes back (XTRESTORE). Terminals that do not know the mode ignore all three.
inline constexpr int kAltKeysAsEscapeMode = 1036;
inline constexpr char kAltKeysAsEscape[] = "\033[?1036s\033[?1036h\033[?1036$p";
inline constexpr char kAltKeysRestore[] = "\033[?1036r";

// Escape sequences that undo what the terminal back ends switch on: attributes, cursor,
// mouse reporting, the Alt keys' mode, the alternate screen.
inline constexpr char kTerminalReset[] =
    "\033[0m\033[?25h\033[?1000l\033[?1002l\033[?1006l\033[?1036r\033[?1049l";

// The ANSI/VT100 terminal (needs no terminfo); nullptr when standard input or output is not
// a terminal.
std::unique_ptr<Backend> MakeAnsiBackend();

}  // namespace console
