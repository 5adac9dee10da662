// Register semantics of the virtual VGA: what a program's port writes do to the picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vga/bios.h"
#include "platform/vga/render.h"

namespace vga {
namespace {

// A text-mode card whose character generator has one recognisable glyph per code: glyph c
// has only line (c % 16) lit, all eight dots.
class TextCard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bios.SetVideoMode(kTextMode));
        auto generator = adapter.planeForBios(2);
        std::fill(generator.begin(), generator.end(), 0);
        for (unsigned ch = 0; ch < 256; ++ch) generator[ch * 32 + ch % 16] = 0xFF;
    }
    void PutCell(unsigned cell, std::uint8_t ch, std::uint8_t attribute) {
        adapter.WriteMemory(kTextSegment, static_cast<std::uint16_t>(2 * cell), ch);
        adapter.WriteMemory(kTextSegment, static_cast<std::uint16_t>(2 * cell + 1), attribute);
    }
    void SetCrtc(std::uint8_t index, std::uint8_t value) {
        adapter.Out(kCrtcPort, index);
        adapter.Out(kCrtcPort + 1, value);
    }
    void SetAttribute(std::uint8_t index, std::uint8_t value) {
        adapter.In(kInputStatusPort);
        adapter.Out(kAttributePort, index | attr::kPaletteAddressSource);
        adapter.Out(kAttributePort, value);
    }
    static bool Lit(const Picture& picture, int x, int y) {
        const std::uint8_t* pixel = &picture.rgb[(std::size_t(y) * picture.width + x) * 3];
        return pixel[0] | pixel[1] | pixel[2];
    }
    // The scan line of the first text row that is lit across the first cell, or -1.
    static int LitLineOfTopLeftCell(const Picture& picture) {
        for (int y = 0; y < 16; ++y) {
            if (Lit(picture, 0, y) && Lit(picture, 7, y)) return y;
        }
        return -1;
    }

    Adapter adapter;
    BiosFonts fonts;
    VideoBios bios{adapter, fonts};
};

TEST_F(TextCard, StartAddressSelectsTheFirstCellShown) {
    PutCell(0, 3, 0x0F);       // row 0: glyph lit on line 3
    PutCell(5 * 80, 9, 0x0F);  // row 5: glyph lit on line 9
    EXPECT_EQ(LitLineOfTopLeftCell(ScanOut(adapter, 0)), 3);
    const std::uint16_t start = 5 * 80;
    SetCrtc(crtc::kStartHigh, start >> 8);
    SetCrtc(crtc::kStartLow, start & 0xFF);
    EXPECT_EQ(LitLineOfTopLeftCell(ScanOut(adapter, 0)), 9);
}

TEST_F(TextCard, PresetRowScanShiftsThePictureUpByScanLines) {
    PutCell(0, 9, 0x0F);
    PutCell(80, 2, 0x0F);
    SetCrtc(crtc::kPresetRowScan, 5);
    const Picture picture = ScanOut(adapter, 0);
    EXPECT_EQ(LitLineOfTopLeftCell(picture), 9 - 5);
    // The next row follows right after the shortened first one.
    EXPECT_TRUE(Lit(picture, 0, 16 - 5 + 2));
    EXPECT_FALSE(Lit(picture, 0, 16 + 2));
}

TEST_F(TextCard, CellsAreNineDotsWideUntilTheSequencerSelectsEight) {
    PutCell(0, 0xC4, 0x0F);  // a line-drawing character: the ninth dot repeats the eighth
    PutCell(1, 0x41, 0x0F);  // any other: the ninth dot is background
    const int lineOfC4 = 0xC4 % 16, lineOf41 = 0x41 % 16;
    Picture nine = ScanOut(adapter, 0);
    EXPECT_EQ(nine.width, 720);
    EXPECT_TRUE(Lit(nine, 8, lineOfC4));
    EXPECT_TRUE(Lit(nine, 9 + 7, lineOf41));
    EXPECT_FALSE(Lit(nine, 9 + 8, lineOf41));

    adapter.OutWord(kSequencerPort, 0x0101);  // clocking mode: 8-dot cells
    const Picture eight = ScanOut(adapter, 0);
    EXPECT_EQ(eight.width, 640);
    EXPECT_TRUE(Lit(eight, 8, lineOf41));  // cell 1 now starts at dot 8
    EXPECT_EQ(DisplayedPicture(adapter, 0).width, 720);
}

TEST_F(TextCard, HorizontalPanningCountsDotsAsTheCellWidthSays) {
    PutCell(0, ' ', 0x0F);  // dark on the line where 0x41 is lit
    PutCell(1, 0x41, 0x0F);
    const int line = 0x41 % 16;
    struct Case {
        bool eightDots;
        std::uint8_t pan;
        int shift;
    };
    // In 9-dot cells 8 means no shift and 0..7 mean 1..8 dots.
    for (const Case c : {Case{false, 8, 0}, Case{false, 0, 1}, Case{false, 3, 4}, Case{true, 0, 0},
                         Case{true, 3, 3}, Case{true, 7, 7}}) {
        adapter.OutWord(kSequencerPort, c.eightDots ? 0x0101 : 0x0001);
        SetAttribute(attr::kPanning, c.pan);
        const Picture picture = ScanOut(adapter, 0);
        const int cell = c.eightDots ? 8 : 9;
        // Cell 1 starts at dot `cell`; shifted left by `shift` it starts at cell - shift.
        EXPECT_FALSE(Lit(picture, cell - c.shift - 1, line)) << int(c.pan) << " " << c.eightDots;
        EXPECT_TRUE(Lit(picture, cell - c.shift, line)) << int(c.pan) << " " << c.eightDots;
    }
}

TEST_F(TextCard, PaletteRegistersAreLockedWhileTheyFeedTheDisplay) {
    adapter.In(kInputStatusPort);
    adapter.Out(kAttributePort, 0x01 | attr::kPaletteAddressSource);
    adapter.Out(kAttributePort, 0x3F);
    EXPECT_EQ(adapter.attributeRegister(1), 0x01);
    adapter.In(kInputStatusPort);
    adapter.Out(kAttributePort, 0x01);  // address source cleared: writable, display off
    adapter.Out(kAttributePort, 0x3F);
    EXPECT_EQ(adapter.attributeRegister(1), 0x3F);
    EXPECT_FALSE(adapter.paletteAddressSource());
    bios.SetAttributeRegister(2, 0x2A);  // the BIOS turns the display on again
    EXPECT_EQ(adapter.attributeRegister(2), 0x2A);
    EXPECT_TRUE(adapter.paletteAddressSource());
}

TEST_F(TextCard, StatusReadPutsTheAttributeFlipFlopBackToTheIndex) {
    adapter.In(kInputStatusPort);
    adapter.Out(kAttributePort, attr::kPanning | attr::kPaletteAddressSource);
    // Interrupted after the index: a status read restarts the sequence.
    adapter.In(kInputStatusPort);
    adapter.Out(kAttributePort, attr::kPanning | attr::kPaletteAddressSource);
    adapter.Out(kAttributePort, 5);
    EXPECT_EQ(adapter.attributeRegister(attr::kPanning), 5);
}

TEST(Dac, IndexAdvancesAfterEveryThirdComponentBothWays) {
    Adapter adapter;
    adapter.Out(kDacWriteIndexPort, 255);
    for (std::uint8_t v : {10, 20, 30, 40, 50, 0x7F}) adapter.Out(kDacDataPort, v);
    EXPECT_EQ(adapter.dacColour(255).green, 20);
    EXPECT_EQ(adapter.dacColour(0).red, 40);     // wrapped from 255 to 0
    EXPECT_EQ(adapter.dacColour(0).blue, 0x3F);  // six bits kept
    EXPECT_EQ(adapter.In(kDacWriteIndexPort), 1);

    adapter.Out(kDacReadIndexPort, 255);
    std::vector<int> read;
    for (int i = 0; i < 6; ++i) read.push_back(adapter.In(kDacDataPort));
    EXPECT_EQ(read, (std::vector<int>{10, 20, 30, 40, 50, 0x3F}));
}

TEST(Memory, ModeThirteenChainsFourPlanesAndIgnoresOtherWindows) {
    Adapter adapter;
    BiosFonts fonts;
    VideoBios bios(adapter, fonts);
    ASSERT_TRUE(bios.SetVideoMode(kGraphicsMode));
    adapter.WriteMemory(kGraphicsSegment, 320 * 2 + 7, 40);
    EXPECT_EQ(adapter.plane(3)[(320 * 2 + 7) >> 2], 40);
    EXPECT_EQ(adapter.ReadMemory(kGraphicsSegment, 320 * 2 + 7), 40);
    adapter.WriteMemory(kTextSegment, 0, 0x55);  // not decoded in mode 13h
    EXPECT_EQ(adapter.ReadMemory(kTextSegment, 0), 0xFF);
    const Picture picture = ScanOut(adapter, 0);
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    const std::uint8_t* pixel = &picture.rgb[(2 * 320 + 7) * 3];
    EXPECT_EQ(pixel[0], 0xFF);  // colour 40 of the standard palette: red
    EXPECT_EQ(pixel[1], 0x00);
}

TEST(Bios, ModeSetLoadsTheStandardPalettes) {
    Adapter adapter;
    BiosFonts fonts;
    VideoBios bios(adapter, fonts);
    struct Case {
        std::uint8_t mode, index;
        Rgb colour;
    };
    for (const Case c :
         {Case{kTextMode, 0x14, {42, 21, 0}}, Case{kTextMode, 0x3F, {63, 63, 63}},
          Case{kGraphicsMode, 6, {42, 21, 0}}, Case{kGraphicsMode, 24, {28, 28, 28}},
          Case{kGraphicsMode, 32, {0, 0, 63}}, Case{kGraphicsMode, 44, {63, 63, 0}},
          Case{kGraphicsMode, 57, {39, 31, 63}}, Case{kGraphicsMode, 104, {0, 0, 28}},
          Case{kGraphicsMode, 247, {11, 12, 16}}, Case{kGraphicsMode, 250, {0, 0, 0}}}) {
        ASSERT_TRUE(bios.SetVideoMode(c.mode));
        const Rgb got = adapter.dacColour(c.index);
        EXPECT_EQ(got.red, c.colour.red) << int(c.mode) << " " << int(c.index);
        EXPECT_EQ(got.green, c.colour.green) << int(c.mode) << " " << int(c.index);
        EXPECT_EQ(got.blue, c.colour.blue) << int(c.mode) << " " << int(c.index);
    }
    EXPECT_FALSE(bios.SetVideoMode(0x12));
    EXPECT_EQ(bios.dataByte(bda::kVideoMode), kGraphicsMode);
}

TEST(Bios, TextModeDataAreaAndCharacterOutput) {
    Adapter adapter;
    BiosFonts fonts;
    VideoBios bios(adapter, fonts);
    ASSERT_TRUE(bios.SetVideoMode(kTextMode));
    EXPECT_EQ(bios.dataWord(bda::kColumns), 80);
    EXPECT_EQ(bios.dataWord(bda::kCharHeight), 16);
    EXPECT_EQ(bios.dataWord(bda::kCrtcPort), 0x3D4);
    for (char ch : std::string_view("ab\r\nc"))
        bios.WriteCharacter(static_cast<std::uint8_t>(ch), 0x1E);
    EXPECT_EQ(adapter.ReadMemory(kTextSegment, 2), 'b');
    EXPECT_EQ(adapter.ReadMemory(kTextSegment, 3), 0x1E);
    EXPECT_EQ(adapter.ReadMemory(kTextSegment, 160), 'c');
    EXPECT_EQ(bios.dataByte(bda::kCursorPosition), 1);
    EXPECT_EQ(bios.dataByte(bda::kCursorPosition + 1), 1);
    // Writing past the last row scrolls the screen up by one row.
    for (int i = 0; i < 24; ++i) bios.WriteCharacter('\n', 0x07);
    EXPECT_EQ(adapter.ReadMemory(kTextSegment, 0), 'c');
    EXPECT_EQ(bios.dataByte(bda::kCursorPosition + 1), 24);
}

}  // namespace
}  // namespace vga
