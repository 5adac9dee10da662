// The page operations on a headless machine: scrolling by scan lines and frames, character
// width, palette levels, cursor, and the form of the page image.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "info/info.h"
#include "info/info_image.h"
#include "platform/vga/render.h"
#include "platform/vga/timing.h"

namespace info {
namespace {

// Gives each test a headless machine of its own with a Viewer on it. The tests set scrollPos
// directly, call one page operation and then read the registers of the emulated card, so they
// check what reaches the hardware and not just the Viewer's fields.
class Page : public ::testing::Test {
protected:
    void SetUp() override {
        vga::MachineOptions options;
        options.headless = true;
        options.keyScript = "Esc";  // never read: the tests call the operations directly
        vga::Machine::Started started = vga::Machine::Start(options);
        ASSERT_TRUE(started.machine) << started.error;
        machine = std::move(started.machine);
        viewer = std::make_unique<Viewer>(*machine);
        // Has to come before a test changes the palette, because SetPaletteLevel scales these
        // saved colours.
        SavePalette(*viewer);
        SetCharWidth(*viewer, 8);
        ApplyScroll(*viewer);  // in step with the retrace from here on, as in the key loop
    }
    // Joins the two 8-bit halves of the CRTC start address: 0x07 and 0xD0 give 0x07D0, which is
    // 2000.
    std::uint16_t startAddress() const {
        return static_cast<std::uint16_t>(machine->adapter().crtcRegister(vga::crtc::kStartHigh)
                                              << 8 |
                                          machine->adapter().crtcRegister(vga::crtc::kStartLow));
    }
    std::uint8_t presetRowScan() const {
        return machine->adapter().crtcRegister(vga::crtc::kPresetRowScan);
    }
    // Frames that pass while `action` runs.
    template <typename Action>
    std::uint64_t FramesOf(Action action) {
        // Counts the frame boundaries crossed on the machine's clock, not whole frame times, so
        // the result depends on where in a frame the action starts. The ApplyScroll at the end of
        // SetUp fixes that point.
        const std::uint64_t before = vga::FrameAt(machine->clockMicros());
        action();
        return vga::FrameAt(machine->clockMicros()) - before;
    }

    // Declared before viewer and so destroyed after it, since the Viewer is built on this machine.
    std::unique_ptr<vga::Machine> machine;
    std::unique_ptr<Viewer> viewer;
};

TEST_F(Page, ScrollPositionGoesToStartAddressAndPresetRowScanOnceAFrame) {
    viewer->scrollPos = 403;
    EXPECT_EQ(FramesOf([&] { ApplyScroll(*viewer); }), 1u);
    // 403 scan lines are 25 character rows of 16 and 3 lines more. The start address counts cells,
    // 25 * 80 = 2000, and the preset row scan takes the 3.
    EXPECT_EQ(startAddress(), 25 * 80);
    EXPECT_EQ(presetRowScan(), 3);
    EXPECT_EQ(machine->adapter().attributeRegister(vga::attr::kPanning), 0);
    // On a VGA the screen stays blank while this bit is off, so it must be on again after the
    // attribute registers are written.
    EXPECT_TRUE(machine->adapter().paletteAddressSource());
}

TEST_F(Page, PageMovementsStopAtTheEndsOfThePage) {
    viewer->scrollPos = 1000;
    // The end lies at 1152, 152 lines below 1000: 30 steps of 5 lines and a last one cut to 2 make
    // 31 frames. A full page back is 400 lines in 80 frames, which ends at 752.
    EXPECT_EQ(FramesOf([&] { PageDown(*viewer, kPageStep, kMaxScrollPos); }), 31u);
    EXPECT_EQ(viewer->scrollPos, kMaxScrollPos);
    EXPECT_EQ(FramesOf([&] { PageUp(*viewer, kPageStep, 0); }), 80u);
    EXPECT_EQ(viewer->scrollPos, 752);
    EXPECT_EQ(viewer->currentStep, kPageStep);
    // Less than a page is left above, so the movement has to stop at the limit 0.
    viewer->scrollPos = 200;
    PageUp(*viewer, kPageStep, 0);
    EXPECT_EQ(viewer->scrollPos, 0);
}

TEST_F(Page, LinesAtTheEndsLeaveTheDisplayAsItIs) {
    viewer->scrollPos = kMaxScrollPos;
    ApplyScroll(*viewer);
    const std::uint16_t start = startAddress();
    LineDown(*viewer, kMaxScrollPos);
    EXPECT_EQ(viewer->scrollPos, kMaxScrollPos);
    EXPECT_EQ(startAddress(), start);
    // The last position, 1152, is exactly 72 rows of 16 lines, so no row is cut at the top.
    EXPECT_EQ(presetRowScan(), 0);
    // Only the field changes here; the registers still show the end of the page. The start address
    // of 0 below therefore proves that LineUp writes the position out even when it cannot move.
    viewer->scrollPos = 0;
    LineUp(*viewer, 0);
    EXPECT_EQ(viewer->scrollPos, 0);
    EXPECT_EQ(startAddress(), 0);
}

TEST_F(Page, CharacterWidthSetsDotClockClockingModeAndPanning) {
    const vga::Adapter& card = machine->adapter();
    struct Case {
        int width;
        std::uint8_t clockBits, clocking, panning;
    };
    // Bits 2 and 3 of the miscellaneous output select the dot clock, 0x04 being the faster one for
    // 720 dots. Bit 0 of the clocking mode set means 8 dots a character. The unshifted panning
    // value is 8 with 9 dots and 0 with 8. Going 8, 9, 8 checks the change in both directions.
    for (const Case c : {Case{8, 0x00, 0x01, 0}, Case{9, 0x04, 0x00, 8}, Case{8, 0x00, 0x01, 0}}) {
        SetCharWidth(*viewer, c.width);
        EXPECT_EQ(card.miscOutput() & 0x0C, c.clockBits) << c.width;
        // Bit 0 keeps the CRTC at the colour port addresses; without it the registers would move
        // to the monochrome ones.
        EXPECT_EQ(card.miscOutput() & 0x01, 0x01) << "colour ports kept";
        EXPECT_EQ(card.sequencerRegister(vga::seq::kClockingMode), c.clocking) << c.width;
        EXPECT_EQ(card.sequencerRegister(vga::seq::kReset), 0x03) << "out of reset";
        EXPECT_EQ(card.attributeRegister(vga::attr::kPanning), c.panning) << c.width;
        EXPECT_EQ(vga::ScanOut(card, 0).width, 80 * c.width);
    }
}

TEST_F(Page, PaletteLevelScalesTheSavedColours) {
    // Text mode: register 7 is (42, 42, 42), register 63 white.
    SetPaletteLevel(*viewer, 32);
    // Integer division drops the remainder: 1344 / 63 gives 21.
    EXPECT_EQ(machine->adapter().dacColour(7).red, 42 * 32 / 63);
    EXPECT_EQ(machine->adapter().dacColour(63).blue, 32);
    SetPaletteLevel(*viewer, 0);
    EXPECT_EQ(machine->adapter().dacColour(63).green, 0);
    const std::uint64_t before = machine->clockMicros();
    FadeIn(*viewer, kFadeDelayMs);
    const std::uint64_t took = machine->clockMicros() - before;
    EXPECT_GE(took, 64u * 10'000);  // 64 levels, 10 ms after each, plus the port writes
    // Leaves at most 1 ms of port writes for each level, 704 ms in all.
    EXPECT_LT(took, 64u * 11'000);
    EXPECT_EQ(machine->adapter().dacColour(63).green, 63);
}

TEST_F(Page, CursorShapeIsSavedOnceAndGivenBack) {
    const std::uint16_t shape = machine->cursorShape();
    HideCursor(*viewer);
    HideCursor(*viewer);  // already hidden: the saved shape stays
    EXPECT_EQ(machine->cursorShape(), 0x1F00);
    // Had the second call saved again, this would be 0x1F00, and RestoreCursor would leave the
    // cursor hidden.
    EXPECT_EQ(viewer->savedCursorShape, shape);
    RestoreCursor(*viewer);
    EXPECT_EQ(machine->cursorShape(), shape);
    EXPECT_EQ(viewer->savedCursorShape, 0);
}

TEST(InfoImageForm, RowsOfCellsInThePagesAttributesWithFramesWhereTheyBelong) {
    // The size is odd: 7753 pairs of character and attribute, then one character without an
    // attribute. The loop below starts at 1 to visit the attributes only.
    ASSERT_EQ(InfoImage.size(), 15507u);
    const std::set<int> allowed = {15, 9, 7, 11, 4, 1, 16, 17, 31};
    std::set<int> used;
    for (std::size_t i = 1; i < InfoImage.size(); i += 2) used.insert(InfoImage[i]);
    // Tests for a subset: an attribute outside the list fails, while a listed one that the page
    // does not use passes.
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), used.begin(), used.end()));
    // Rows count from 1 and columns from 0, with the character first in each two-byte cell:
    // cell(50, 4) reads byte (49 * 80 + 4) * 2 = 7848.
    auto cell = [](int row, int column) { return InfoImage[((row - 1) * 80 + column) * 2]; };
    // In code page 437, 0xC9 is the upper left and 0xC8 the lower left corner of a double frame,
    // so each pair pins a frame's first and last row.
    EXPECT_EQ(cell(50, 4), 0xC9);  // the table: rows 50 to 74
    EXPECT_EQ(cell(74, 4), 0xC8);
    EXPECT_EQ(cell(91, 4), 0xC9);  // the box: rows 91 to 97
    EXPECT_EQ(cell(97, 4), 0xC8);
    EXPECT_EQ(cell(2, 5), 0xDB);  // the logo starts in row 2
}

TEST(Dots, ProjectionAtTheEyesDepthOrBeyondSixteenBitsIsOffTheScreen) {
    struct Case {
        double x2, y3, d;
        std::int16_t sx, sy;
    };
    // Coordinates are scaled by -150 / (d - 150). With d = -150 that is 1 * -150 / -300 = 0.5, and
    // with d = 160 it is 30 * -150 / 10 = -450. At d = 150 the divisor is 0, so even the point 0,
    // 0 has no position; just short of it the quotient is finite but far beyond 16 bits.
    for (const Case c : {
             Case{10, -20, 0, 10, -20},  // -150 x / -150
             Case{1, 1, -150, 1, 1},     // 0.5 rounds away from zero
             Case{-1, 0, -150, -1, 0},
             Case{30, 0, 160, -450, 0},  // behind the eye: mirrored
             Case{100, 100, 150, kOffScreen, kOffScreen},
             Case{100, 1, 150 - 1e-9, kOffScreen, kOffScreen},
             Case{0, 0, 150, kOffScreen, kOffScreen},
         }) {
        const ScreenPoint point = ProjectDot(c.x2, c.y3, c.d);
        EXPECT_EQ(point.sx, c.sx) << c.x2 << " " << c.y3 << " " << c.d;
        EXPECT_EQ(point.sy, c.sy) << c.x2 << " " << c.y3 << " " << c.d;
    }
}

}  // namespace
}  // namespace info
