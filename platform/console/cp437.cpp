// Code page 437 <-> Unicode for the screen: the glyphs the PC shows for the control codes.
#include "platform/codepage/cp437.h"

#include "platform/console/console.h"

namespace console {
namespace {

// Reverse lookup: code point -> code page 437 byte. ASCII, controls included, maps to
// itself (so that a blank is 0x20, not the blank glyph of 0x00); the screen glyphs of the
// control codes map back to them.
uint8_t FromUnicode(char32_t c) {
    if (const std::optional<uint8_t> byte = cp437::FromUnicode(c)) return *byte;
    for (int i = 0x01; i < 0x20; ++i)
        if (cp437::ToUnicode(uint8_t(i)) == c) return uint8_t(i);
    if (c == 0x2302) return 0x7F;
    if (c == 0x03B2) return 0xE1;  // beta shares the glyph of sharp s
    return '?';
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) { return cp437::ToUnicode(ch); }

std::string Cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) cp437::AppendUtf8(out, cp437::ToUnicode(uint8_t(ch)));
    return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();)
        out += char(FromUnicode(cp437::NextCodePoint(utf8, pos)));
    return out;
}

}  // namespace console
