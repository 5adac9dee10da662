// Key words of the US keyboard layout, shared by the key-script parser and the terminals'
// input decoders. Internal to the console module.
#pragma once

#include <span>
#include <string_view>

#include "platform/console/console.h"

namespace console {

// Key word of a typed character: printable ASCII with its scan code, others with scan 0.
KeyCode CharKey(uint8_t ch);
// Ctrl with a letter (either case): ASCII 1-26 and the letter's scan code; 0 for others.
KeyCode CtrlLetterKey(char letter);
// Shift-state bits a typed character implies (upper case and shifted punctuation).
uint8_t ShiftStateOfChar(uint8_t ch);

struct NamedKey {
  std::string_view name;
  KeyCode plain, shift, ctrl, alt;
};
std::span<const NamedKey> NamedKeys();

}  // namespace console
