// Key words of the US keyboard layout, shared by the key-script parser and the terminals'
// input decoders. Internal to the console module.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/console/console.h"

namespace console {

// The one modifier a BIOS key word can carry.
enum class Modifier { None, Shift, Ctrl, Alt };
uint8_t ShiftBits(Modifier modifier);
// xterm's modifier parameter (1 none, 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift, ...); when
// several are held, Alt wins over Ctrl and Ctrl over Shift.
Modifier FromXtermModifier(int parameter);

struct NamedKey {
    std::string_view name;
    KeyCode plain, shift, ctrl, alt;  // 0: the combination does not exist
};
std::span<const NamedKey> NamedKeys();
const NamedKey* FindNamedKey(std::string_view name);  // names compared without case
KeyCode ModifiedKey(const NamedKey& key, Modifier modifier);
KeyCode ModifiedFunctionKey(int n, Modifier modifier);  // n = 1..12

// A key event of a key word with its shift-state bits.
Event KeyEvent(KeyCode key, uint8_t shift);
// The event of a named key with a modifier; none when that combination does not exist.
std::optional<Event> NamedKeyEvent(std::string_view name, Modifier modifier);

// Key word of a typed character: printable ASCII with its scan code, others with scan 0.
KeyCode CharKey(uint8_t ch);
// Ctrl with a letter (either case): ASCII 1-26 and the letter's scan code; 0 for others.
KeyCode CtrlLetterKey(char letter);
// Shift-state bits a typed character implies (upper case and shifted punctuation).
uint8_t ShiftStateOfChar(uint8_t ch);

// Key of a character as a terminal delivers it: CR, LF -> Enter, TAB, DEL and BS ->
// Backspace, ESC, control codes -> Ctrl letters, Unicode -> code page 437. 0: no key.
KeyCode KeyOfTypedChar(char32_t c, uint8_t* shift);
// The same character typed with Alt held (ESC prefix): Alt-letter or Alt-digit, 0 for others.
KeyCode AltKeyOfTypedChar(char32_t c);
// A character of U+00A0-U+00FE as a terminal sends Alt with ASCII 0x20-0x7E when Alt sets
// the eighth bit (Alt+Q is U+00F1): that Alt key, 0 for others.
KeyCode AltKeyOfEighthBitChar(char32_t c);

}  // namespace console
