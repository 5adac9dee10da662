/*
 * Converts between letters and Alt key words through one table of scan codes, and builds
 * ready-made events and command sets. The event builders fill in only the part that belongs to
 * their kind and leave the rest at its defaults.
 */
#include "tv/events.h"

#include <cctype>

namespace tv {
namespace {

// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr std::uint8_t letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

// An Alt+letter word has no ASCII part, so 0x2D00 gives 'X' while any word with a character in its
// low byte gives 0.
char altLetter(std::uint16_t keyCode) {
    if ((keyCode & 0xFF) != 0) return 0;
    const std::uint8_t scan = keyCode >> 8;
    for (int i = 0; i < 26; ++i)
        if (letterScan[i] == scan) return static_cast<char>('A' + i);
    return 0;
}

std::uint16_t altKeyOf(char letter) {
    // The cast is needed because toupper is undefined for negative values other than EOF, which a
    // signed char above 127 would give.
    const int c = std::toupper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z') return kbNoKey;
    return static_cast<std::uint16_t>(letterScan[c - 'A'] << 8);
}

// The shift state stays 0; a caller that needs it sets it in the returned event.
TEvent TEvent::key(std::uint16_t keyCode) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    return e;
}

TEvent TEvent::command(std::uint16_t command, void* info) {
    TEvent e;
    e.what = evCommand;
    e.message = {command, info};
    return e;
}

TEvent TEvent::broadcast(std::uint16_t command, void* info) {
    TEvent e;
    e.what = evBroadcast;
    e.message = {command, info};
    return e;
}

TEvent TEvent::mouseEvent(std::uint16_t what, TPoint where, std::uint8_t buttons,
                          bool doubleClick) {
    TEvent e;
    e.what = what;
    e.mouse = {where, buttons, doubleClick};
    return e;
}

TCommandSet::TCommandSet(std::initializer_list<std::uint16_t> commands) {
    for (auto c : commands) enable(c);
}

TCommandSet TCommandSet::all() {
    TCommandSet s;
    s.bits_.set();
    return s;
}

}  // namespace tv
