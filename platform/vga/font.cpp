/*
 * Builds the two BIOS character sets, 8 x 16 and 8 x 8, from the console fonts of the host. Each
 * listed file is unpacked, parsed as PSF1 or PSF2 and searched for the Unicode character of each
 * CP437 code; the first font that has it supplies the glyph. LoadBiosFonts then derives a glyph
 * missing in one size from the other and draws a box where both are missing. Files that are
 * absent, malformed or of the wrong height are skipped, so a poor set of fonts leads to a warning
 * and not to a failure.
 */
#include "platform/vga/font.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "platform/console/console.h"

namespace vga {
namespace {

// Fonts in the order they are asked for a character: the VGA-styled faces first.
constexpr const char* kTallFonts[] = {"Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz",
                                      "Lat15-VGA16.psf.gz"};
constexpr const char* kSmallFonts[] = {"Uni2-VGA8.psf.gz", "FullGreek-VGA8.psf.gz",
                                       "Lat15-VGA8.psf.gz"};

// Shapes that fonts name by a neighbouring code point.
constexpr std::pair<char32_t, char32_t> kAlternatives[] = {
    {0x25BA, 0x25B6}, {0x25BA, 0x25B8}, {0x25C4, 0x25C0}, {0x25C4, 0x25C2}, {0x00A0, 0x0020},
};

constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeTable = 0x02;
constexpr std::uint8_t kPsf1ModeSequences = 0x04;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::size_t kMaxGlyphs = 65536;

// The caller makes sure that four bytes exist at `at`; ParsePsf2 checks for the 32-byte header
// before its reads.
std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// PSF1 table: per glyph, UCS-2 values up to 0xFFFF; after 0xFFFE come sequences, not used.
void ReadPsf1Table(std::span<const std::uint8_t> table, ConsoleFont& font) {
    std::size_t at = 0;
    // A table that ends early keeps the entries read so far, and a single byte left at the end is
    // ignored.
    for (unsigned glyph = 0; glyph < font.count && at + 1 < table.size(); ++glyph) {
        bool inSequences = false;
        while (at + 1 < table.size()) {
            // Values are stored low byte first: 41 00 FF FF maps character 0x41 to the current
            // glyph and ends its list.
            const unsigned value = table[at] | table[at + 1] << 8;
            at += 2;
            if (value == 0xFFFF) break;
            // Holds until this glyph's 0xFFFF; the values after it are still read, to find that
            // end.
            if (value == 0xFFFE) inSequences = true;
            if (!inSequences) font.unicode.emplace_back(value, glyph);
        }
    }
}

// Decodes one UTF-8 character at `at`; 0xFFFFFFFF on a malformed one (which is skipped).
char32_t ReadUtf8(std::span<const std::uint8_t> bytes, std::size_t& at) {
    // The caller makes sure that a byte is left. At least one is consumed whatever it is, so the
    // loop over the table moves on.
    const std::uint8_t lead = bytes[at++];
    // Lead bytes 0x80 to 0xBF are continuation bytes out of place and give -1.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFFFFFF;
    // The shift keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. E2 96 BA starts with 2, becomes 0x96 and ends as 0x25BA.
    char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that does not fit is left unread, so a 0xFF or 0xFE marker after a cut-off
        // character still counts as a marker.
        if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return 0xFFFFFFFF;
        value = value << 6 | (bytes[at++] & 0x3F);
    }
    return value;
}

// PSF2 table: per glyph, UTF-8 characters up to 0xFF; after 0xFE come sequences.
void ReadPsf2Table(std::span<const std::uint8_t> table, ConsoleFont& font) {
    std::size_t at = 0;
    for (unsigned glyph = 0; glyph < font.count && at < table.size(); ++glyph) {
        bool inSequences = false;
        while (at < table.size()) {
            // Both markers must be tested before decoding, since ReadUtf8 would take them for the
            // lead byte of a four-byte character.
            if (table[at] == 0xFF) {
                ++at;
                break;
            }
            if (table[at] == 0xFE) {
                inSequences = true;
                ++at;
                continue;
            }
            // Characters in sequences are decoded too, only to step over them.
            const char32_t value = ReadUtf8(table, at);
            if (!inSequences && value != 0xFFFFFFFF) font.unicode.emplace_back(value, glyph);
        }
    }
}

std::optional<ConsoleFont> ParsePsf1(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return std::nullopt;
    ConsoleFont font;
    const std::uint8_t mode = bytes[2];
    font.height = bytes[3];
    font.count = (mode & kPsf1Mode512) ? 512 : 256;
    const std::size_t glyphBytes = std::size_t{font.count} * font.height;
    // The size is known to be at least 4 here, so the subtraction cannot wrap. With 256 glyphs of
    // 16 rows, 4096 bytes must follow the header.
    if (font.height == 0 || bytes.size() - 4 < glyphBytes) return std::nullopt;
    font.glyphs.assign(bytes.begin() + 4, bytes.begin() + 4 + glyphBytes);
    // Either flag means that a table follows the glyphs; with neither, the font is left without
    // one and FindGlyph takes codes as glyph numbers.
    if (mode & (kPsf1ModeTable | kPsf1ModeSequences)) {
        ReadPsf1Table(bytes.subspan(4 + glyphBytes), font);
    }
    return font;
}

std::optional<ConsoleFont> ParsePsf2(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 32) return std::nullopt;
    const std::uint32_t headerSize = ReadLe32(bytes, 8);
    const std::uint32_t flags = ReadLe32(bytes, 12);
    const std::uint32_t count = ReadLe32(bytes, 16);
    const std::uint32_t charSize = ReadLe32(bytes, 20);
    const std::uint32_t height = ReadLe32(bytes, 24);
    const std::uint32_t width = ReadLe32(bytes, 28);
    // Only fonts one byte wide can be character generator fonts.
    if (width == 0 || width > 8 || height == 0 || charSize != height) return std::nullopt;
    // The header may be longer than the 32 bytes read, as glyphs start at headerSize. Checking it
    // against the file size keeps the next subtraction from wrapping.
    if (count == 0 || count > kMaxGlyphs || headerSize < 32 || headerSize > bytes.size()) {
        return std::nullopt;
    }
    // One byte per row, because charSize equals height.
    const std::size_t glyphBytes = std::size_t{count} * charSize;
    if (bytes.size() - headerSize < glyphBytes) return std::nullopt;
    ConsoleFont font;
    font.height = height;
    font.count = count;
    font.glyphs.assign(bytes.begin() + headerSize, bytes.begin() + headerSize + glyphBytes);
    if (flags & kPsf2HasTable) ReadPsf2Table(bytes.subspan(headerSize + glyphBytes), font);
    return font;
}

// The glyph of a character in a font; nullopt when the font lacks it.
std::optional<unsigned> FindGlyph(const ConsoleFont& font, std::uint8_t code) {
    // A font whose table gave no entries is treated in the same way as one without a table.
    if (font.unicode.empty()) {
        if (code < font.count) return code;  // no table: the font is in CP437 order
        return std::nullopt;
    }
    auto lookup = [&font](char32_t wanted) -> std::optional<unsigned> {
        // The first entry for a character wins when several glyphs claim it.
        for (const auto& [character, glyph] : font.unicode) {
            if (character == wanted && glyph < font.count) return glyph;
        }
        return std::nullopt;
    };
    const char32_t wanted = console::Cp437ToUnicode(code);
    if (auto glyph = lookup(wanted)) return glyph;
    // Tried only after the exact character has failed, in table order: for 0x25BA first 0x25B6,
    // then 0x25B8.
    for (const auto& [character, alternative] : kAlternatives) {
        if (character != wanted) continue;
        if (auto glyph = lookup(alternative)) return glyph;
    }
    return std::nullopt;
}

// Fills `glyphs` (rows per character = `height`) from the listed fonts; returns which codes
// were found.
template <std::size_t N>
std::array<bool, 256> FillFromFonts(const std::filesystem::path& dir, const char* const (&names)[N],
                                    unsigned height, std::span<std::uint8_t> glyphs) {
    std::array<bool, 256> found{};
    for (const char* name : names) {
        const auto bytes = ReadFontFile(dir / name);
        if (!bytes) continue;
        const auto font = ParseConsoleFont(*bytes);
        // Glyphs are copied row for row without scaling, so a font of another height is passed
        // over whole.
        if (!font || font->height != height) continue;
        for (unsigned code = 0; code < 256; ++code) {
            // A later font fills only the gaps, which is why the order of the names matters.
            if (found[code]) continue;
            const auto glyph = FindGlyph(*font, static_cast<std::uint8_t>(code));
            if (!glyph) continue;
            // `glyphs` must hold 256 x height bytes. At height 16, glyph 3 for code 65 goes from
            // offset 48 to offset 1040.
            std::copy_n(font->glyphs.begin() + std::size_t{*glyph} * height, height,
                        glyphs.begin() + std::size_t{code} * height);
            found[code] = true;
        }
    }
    return found;
}

}  // namespace

std::optional<ConsoleFont> ParseConsoleFont(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && std::equal(kPsf1Magic, kPsf1Magic + 2, bytes.begin())) {
        return ParsePsf1(bytes);
    }
    if (bytes.size() >= 4 && std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin())) {
        return ParsePsf2(bytes);
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::filesystem::path& path) {
    // Closes the file on each way out, the early returns on an error or an oversized file
    // included.
    struct GzCloser {
        void operator()(gzFile file) const { gzclose(file); }
    };
    // gzread passes files that are not gzip'd through unchanged.
    std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    constexpr std::size_t kLimit = 4 << 20;  // far above any console font
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (;;) {
        const int got = gzread(file.get(), chunk, sizeof chunk);
        // An error part of the way through discards what was read, so a damaged file is not used
        // in part. An empty file is no error and gives an empty vector.
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Counts unpacked bytes, so a small file that expands hugely is given up soon after
        // passing the limit.
        if (bytes.size() > kLimit) return std::nullopt;
    }
    return bytes;
}

BiosFonts LoadBiosFonts(const std::filesystem::path& fontDir) {
    BiosFonts fonts;
    const auto tallFound = FillFromFonts(fontDir, kTallFonts, 16, fonts.tall);
    const auto smallFound = FillFromFonts(fontDir, kSmallFonts, 8, fonts.small);
    unsigned boxes = 0;
    for (unsigned code = 0; code < 256; ++code) {
        std::uint8_t* tall = fonts.tall.data() + code * 16;
        std::uint8_t* small = fonts.small.data() + code * 8;
        if (!smallFound[code] && tallFound[code]) {
            // Each pair of rows is merged with OR, so a line one dot high survives: rows 6 and 7
            // become row 3.
            for (int row = 0; row < 8; ++row) small[row] = tall[2 * row] | tall[2 * row + 1];
        } else if (!tallFound[code] && smallFound[code]) {
            // Each row is doubled: row 3 becomes rows 6 and 7. The tests use the found flags, not
            // the glyph bytes, so a glyph that is blank in its font counts as present.
            for (int row = 0; row < 16; ++row) tall[row] = small[row / 2];
        } else if (!tallFound[code] && !smallFound[code] && code != 0 && code != 0x20 &&
                   code != 0xFF) {
            // A box says plainly that a glyph is missing.
            std::fill_n(tall + 2, 12, 0x81);
            // The box fills rows 2 to 13: full lines at top and bottom, and between them 0x81, the
            // leftmost and rightmost dots.
            tall[2] = tall[13] = 0xFF;
            std::fill_n(small + 1, 6, 0x81);
            // The same box in rows 1 to 6 of the small glyph.
            small[1] = small[6] = 0xFF;
            // Counts characters, not glyphs: one missing in both sizes adds one. Codes 0, 0x20 and
            // 0xFF are left out, since they are expected to be blank.
            ++boxes;
        }
    }
    if (boxes > 0) {
        fonts.warning = std::to_string(boxes) +
                        " characters have no glyph in the console fonts of " + fontDir.string() +
                        " (package console-setup-linux) and are drawn as boxes";
    }
    return fonts;
}

}  // namespace vga
