// Code page 437, the character set of the programs (their screens and DOS names), and UTF-8,
// the host's: the conversions that the console and the DOS layer share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// Unicode of a code page 437 byte, with the screen glyphs of 0x01-0x1F and 0x7F (0x00 and
// 0xFF show as blanks: U+0020 and U+00A0).
char32_t ToUnicode(std::uint8_t ch);
// The byte of a character that code page 437 has: ASCII as itself, the upper half by its
// table; nothing for any other character.
std::optional<std::uint8_t> FromUnicode(char32_t c);

void AppendUtf8(std::string& out, char32_t c);
// Next code point of a UTF-8 text; U+FFFD for a malformed sequence (one byte consumed).
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace cp437
