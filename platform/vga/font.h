// The video BIOS's character fonts, taken at run time from the system's console fonts.
//
// A VGA BIOS carries an 8 x 16 font (text mode) and an 8 x 8 font (graphics text, the
// scroller's glyphs), both in code page 437 order. Here they come from the PSF console fonts
// in /usr/share/consolefonts (PSF1 or PSF2, usually gzip'd). Those fonts are ordered for
// their own code pages, so every CP437 character is looked up through the font's unicode
// table; a font without a table is taken to be in CP437 order. A character is taken from the
// first font in a short preference list that has it; one that none has is derived from the
// other size (rows paired or doubled), and only when that fails too is it drawn as a box,
// with a warning saying so.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vga {

inline constexpr char kConsoleFontDir[] = "/usr/share/consolefonts";

struct BiosFonts {
    std::array<std::uint8_t, 256 * 16> tall{};  // 8 x 16: 16 rows per character, bit 7 left
    std::array<std::uint8_t, 256 * 8> small{};  // 8 x 8
    std::string warning;                        // empty when every character was found
};

BiosFonts LoadBiosFonts(const std::filesystem::path& fontDir);

// One parsed console font: `count` glyphs of `height` rows of one byte (at most 8 dots wide),
// and the unicode characters each glyph stands for (empty when the file has no table).
struct ConsoleFont {
    unsigned height = 0;
    unsigned count = 0;
    std::vector<std::uint8_t> glyphs;
    std::vector<std::pair<char32_t, std::uint16_t>> unicode;  // character, glyph
};

// Parses an uncompressed PSF1 or PSF2 image; nullopt when it is not one or is damaged.
std::optional<ConsoleFont> ParseConsoleFont(std::span<const std::uint8_t> bytes);
// Reads a font file, gzip'd or plain; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::filesystem::path& path);

}  // namespace vga
