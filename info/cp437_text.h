// Compile-time code page 437 text for the page and the scroller, written as UTF-8 in the
// source. Only the characters these texts use are known; any other is counted as an error,
// which the users turn into a compile-time failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace info {

struct Cp437Char {
    std::uint8_t code = 0;
    std::size_t length = 1;  // UTF-8 bytes taken
    bool known = true;
};

constexpr Cp437Char DecodeCp437(std::string_view text, std::size_t at) {
    constexpr struct {
        char32_t unicode;
        std::uint8_t code;
    } kTable[] = {
        {U'ä', 0x84}, {U'ö', 0x94}, {U'ü', 0x81}, {U'Ä', 0x8E}, {U'Ö', 0x99}, {U'Ü', 0x9A},
        {U'ß', 0xE1}, {U'═', 0xCD}, {U'║', 0xBA}, {U'╔', 0xC9}, {U'╗', 0xBB}, {U'╚', 0xC8},
        {U'╝', 0xBC}, {U'╠', 0xCC}, {U'╣', 0xB9}, {U'╦', 0xCB}, {U'╩', 0xCA}, {U'╬', 0xCE},
        {U'─', 0xC4}, {U'█', 0xDB}, {U'▀', 0xDF}, {U'▒', 0xB1}, {U'·', 0xFA}, {U'↑', 0x18},
        {U'↓', 0x19}, {U'■', 0xFE}, {U'♦', 0x04},
    };
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + length > text.size()) return {'?', text.size() - at, false};
    char32_t unicode = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        unicode = unicode << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    for (const auto& entry : kTable) {
        if (entry.unicode == unicode) return {entry.code, length, true};
    }
    return {'?', length, false};
}

// Number of code page 437 characters in a UTF-8 text.
constexpr std::size_t Cp437Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += DecodeCp437(text, at).length) ++count;
    return count;
}

}  // namespace info
