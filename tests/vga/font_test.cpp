// Console fonts as the BIOS fonts: PSF1 and PSF2 parsing, gzip, CP437 order, fallbacks.
#include "platform/vga/font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <fstream>
#include <map>

#include "tests/kit/kit.h"

namespace vga {
namespace {

using ::testing::HasSubstr;

using Bytes = std::vector<std::uint8_t>;

// A glyph whose every row is `pattern`.
Bytes SolidGlyph(unsigned height, std::uint8_t pattern) { return Bytes(height, pattern); }

// PSF1: magic, mode, height, glyphs, then per glyph UCS-2 code points ending in 0xFFFF.
Bytes Psf1(unsigned height, const std::vector<std::uint8_t>& patterns,
           const std::vector<std::vector<std::uint16_t>>& table) {
    Bytes out = {0x36, 0x04, static_cast<std::uint8_t>(table.empty() ? 0x00 : 0x02),
                 static_cast<std::uint8_t>(height)};
    for (unsigned glyph = 0; glyph < 256; ++glyph) {
        const Bytes rows = SolidGlyph(height, glyph < patterns.size() ? patterns[glyph] : 0);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    for (unsigned glyph = 0; glyph < 256 && !table.empty(); ++glyph) {
        if (glyph < table.size()) {
            for (std::uint16_t u : table[glyph]) {
                out.push_back(u & 0xFF);
                out.push_back(u >> 8);
            }
        }
        out.push_back(0xFF);
        out.push_back(0xFF);
    }
    return out;
}

void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// PSF2 with two glyphs of the given width and a UTF-8 table.
Bytes Psf2(unsigned width, unsigned height, const std::vector<std::string>& table) {
    Bytes out = {0x72, 0xB5, 0x4A, 0x86};
    for (std::uint32_t v : {0u, 32u, 1u, 2u, height, height, width}) PutLe32(out, v);
    for (std::uint8_t pattern : {0x11, 0x22}) {
        const Bytes rows = SolidGlyph(height, pattern);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    for (const std::string& entry : table) {
        out.insert(out.end(), entry.begin(), entry.end());
        out.push_back(0xFF);
    }
    return out;
}

class FontDir : public ::testing::Test {
protected:
    void WriteGzip(const std::string& name, const Bytes& bytes) {
        gzFile file = gzopen((dir / name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())),
                  int(bytes.size()));
        ASSERT_EQ(gzclose(file), Z_OK);
    }
    void WritePlain(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    testkit::TempDir dir{"hbx-vga-fonts"};
};

TEST(ConsoleFont, Psf1TableGivesEachGlyphItsCharactersButNotSequences) {
    // Glyph 1: 'A' and U+0391; after 0xFFFE a sequence that must not count as 'B'.
    const auto font =
        ParseConsoleFont(Psf1(16, {0, 0x81}, {{}, {0x41, 0x391, 0xFFFE, 0x42, 0x301}}));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height, 16u);
    EXPECT_EQ(font->count, 256u);
    EXPECT_EQ(font->glyphs[16], 0x81);
    const std::vector<std::pair<char32_t, std::uint16_t>> expected = {{0x41, 1}, {0x391, 1}};
    EXPECT_EQ(font->unicode, expected);
}

TEST(ConsoleFont, Psf2TableIsUtf8) {
    const auto font = ParseConsoleFont(Psf2(8, 8,
                                            {"a",
                                             "\xE2\x96\x91"
                                             "b\xFE"
                                             "c"}));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->count, 2u);
    EXPECT_EQ(font->glyphs[8], 0x22);
    const std::vector<std::pair<char32_t, std::uint16_t>> expected = {
        {U'a', 0}, {0x2591, 1}, {U'b', 1}};
    EXPECT_EQ(font->unicode, expected);
}

TEST(ConsoleFont, DamagedOrUnsuitableFontsAreRefused) {
    Bytes truncated = Psf1(16, {}, {});
    truncated.resize(4 + 255 * 16);
    Bytes headerOnly = Psf2(8, 8, {});
    headerOnly.resize(32);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not a font", {'h', 'e', 'l', 'l', 'o'}},
        {"glyphs cut short", truncated},
        {"psf1 of height 0", {0x36, 0x04, 0x00, 0x00}},
        {"nine dots wide", Psf2(9, 16, {})},
        {"psf2 header only", headerOnly},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseConsoleFont(c.bytes)) << c.what;
}

TEST_F(FontDir, CharactersComeInCp437OrderFromThePreferredFontsAndTheOtherSize) {
    // The first tall font has 'A' and the light shade (CP437 0xB0), the second adds 'C';
    // the small font (not compressed) has 'B' only.
    WriteGzip("Uni2-VGA16.psf.gz", Psf1(16, {0, 0x81, 0x3C}, {{}, {0x41}, {0x2591}}));
    WriteGzip("FullGreek-VGA16.psf.gz", Psf1(16, {0, 0x42, 0x18}, {{}, {0x41}, {0x43}}));
    WritePlain("Uni2-VGA8.psf.gz", Psf1(8, {0, 0x24}, {{}, {0x42}}));
    const BiosFonts fonts = LoadBiosFonts(dir.path());
    EXPECT_EQ(fonts.tall['A' * 16], 0x81);  // the first font wins
    EXPECT_EQ(fonts.tall[0xB0 * 16 + 15], 0x3C);
    EXPECT_EQ(fonts.tall['C' * 16], 0x18);
    EXPECT_EQ(fonts.small['B' * 8], 0x24);
    EXPECT_EQ(fonts.tall['B' * 16 + 15], 0x24);  // doubled from the small font
    EXPECT_EQ(fonts.small['A' * 8 + 7], 0x81);   // paired rows of the tall font
    // Everything else is a box, and the warning says how many.
    EXPECT_EQ(fonts.tall['D' * 16 + 2], 0xFF);
    EXPECT_EQ(fonts.tall['D' * 16 + 5], 0x81);
    EXPECT_EQ(fonts.tall[' ' * 16 + 5], 0x00);
    EXPECT_THAT(fonts.warning, HasSubstr("249 characters"));
}

TEST_F(FontDir, AFontWithoutTableIsInCp437Order) {
    std::vector<std::uint8_t> patterns(256, 0);
    patterns[0xDB] = 0xFF;
    WriteGzip("Uni2-VGA16.psf.gz", Psf1(16, patterns, {}));
    EXPECT_EQ(LoadBiosFonts(dir.path()).tall[0xDB * 16], 0xFF);
}

TEST_F(FontDir, NoFontsAtAllGivesBoxesAndAWarning) {
    const BiosFonts fonts = LoadBiosFonts(dir / "missing");
    EXPECT_EQ(fonts.small['x' * 8 + 1], 0xFF);
    EXPECT_THAT(fonts.warning, HasSubstr("console-setup-linux"));
}

}  // namespace
}  // namespace vga
