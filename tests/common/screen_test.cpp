// The message boxes, the status line and the key functions on the headless console.
#include "common/screen.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace common {
namespace {

// The tests draw with the box and status-line functions and read the result back from the screen
// buffer, as UTF-8 text through Row and as hex attributes through AttrRow. Each starts on a reset
// console and scripts its keys before the call that reads them. A test without scripted keys also
// shows that the call does not wait.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { console::ResetHeadless(); }
};

std::string Row(int row) {  // 1-based, trailing blanks cut
    // RowText counts from 0, so row 25 of the screen is index 24.
    std::string text = console::RowText(row - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string AttrRow(int row) {  // 1-based, 80 two-digit hex attributes
    const std::string all = console::DumpAttributes();
    // A dumped row is 80 cells of two digits plus a line feed, 161 characters; row 10 therefore
    // starts at 9 * 161 = 1449.
    return all.substr(static_cast<std::size_t>(row - 1) * 161, 160);
}

std::string Hex(std::uint8_t attr, int count) {
    // Room for two digits and the terminator. The padding in %02X matters: 0x07 must give "07", or
    // the offsets of later cells would shift.
    char cell[3];
    std::snprintf(cell, sizeof cell, "%02X", attr);
    std::string text;
    for (int i = 0; i < count; ++i) text += cell;
    return text;
}

// The frame stands in columns 10 and 70, which leaves 59 columns inside, 11 to 69.
const std::string kBoxTop =
    "         ╔═══════════════════════════════════════════════════════════╗";
const std::string kBoxBottom =
    "         ╚═══════════════════════════════════════════════════════════╝";
const std::string kBoxSide =
    "         ║                                                           ║";

TEST_F(ScreenTest, ErrorBoxGolden) {
    ASSERT_TRUE(console::InjectKeys("Enter"));
    MessageBoxWait("Diskette voll");
    EXPECT_EQ(Row(7), "");
    EXPECT_EQ(Row(8), kBoxTop);
    EXPECT_EQ(Row(9), kBoxSide);
    EXPECT_EQ(Row(10),
              "         ║" + std::string(23, ' ') + "Diskette voll" + std::string(23, ' ') + "║");
    EXPECT_EQ(Row(11), kBoxSide);
    EXPECT_EQ(Row(12), kBoxBottom);
    EXPECT_EQ(Row(13), "");
    // Light grey box, frame white, the text red from column 34.
    EXPECT_EQ(AttrRow(10),
              Hex(0x07, 9) + Hex(0x7F, 24) + Hex(0x74, 13) + Hex(0x7F, 24) + Hex(0x07, 10));
    EXPECT_FALSE(console::CursorVisible());
}

TEST_F(ScreenTest, StatusBoxReturnsAtOnceWithBlackText) {
    MessageBox(Cp437("Kopiere auf temporäres Laufwerk"));  // no key scripted: must not wait
    EXPECT_EQ(Row(10), "         ║" + std::string(14, ' ') + "Kopiere auf temporäres Laufwerk" +
                           std::string(14, ' ') + "║");
    // The text has 31 characters, so (59 - 31) / 2 = 14 blanks precede it and it starts in column
    // 25, which is cell 24 counted from 0.
    EXPECT_EQ(AttrRow(10).substr(2 * 24, 2 * 31), Hex(0x70, 31));
}

TEST_F(ScreenTest, BoxTextPlacement) {
    struct Case {
        std::size_t length;
        int firstColumn;
        std::size_t shown;
    };
    // Text is centred in the 59 inner columns: one character gets 29 blanks before it and lands in
    // column 11 + 29 = 40.
    const Case cases[] = {
        {59, 11, 59},  // fills the inside exactly
        {60, 11, 59},  // would start in the frame: cut
        {120, 11, 59},
        {1, 40, 1},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        MessageBox(std::string(c.length, 'x'));
        const std::string row = Row(10);
        // find() counts bytes, and the frame character takes three in UTF-8 instead of one, hence
        // the 2 added: column 11 is byte 10 + 2 = 12.
        EXPECT_EQ(row.find('x'), static_cast<std::size_t>(c.firstColumn - 1) + 2) << c.length;
        EXPECT_EQ(std::count(row.begin(), row.end(), 'x'), static_cast<long>(c.shown));
        EXPECT_EQ(Row(10).substr(Row(10).size() - 3), "║") << c.length;  // frame intact
    }
}

TEST_F(ScreenTest, StatusLineIsCutAtColumn80AndDoesNotScroll) {
    console::PutText(0, 0, "top", 0x07);
    // 140 is 0x8C, the attribute expected in all 80 cells. The other 20 characters must be
    // dropped, since a wrap from the bottom row would scroll "top" away.
    StatusLine(std::string(100, 'S'), 140);
    EXPECT_EQ(Row(25), std::string(80, 'S'));
    EXPECT_EQ(Row(1), "top");
    EXPECT_EQ(AttrRow(25), Hex(0x8C, 80));
}

TEST_F(ScreenTest, StatusLineLeavesTheRestOfTheRow) {
    StatusLine("long text here", 7);
    StatusLine("short", 7);
    // The five letters of "short" replace "long " and nothing behind them is cleared.
    EXPECT_EQ(Row(25), "shorttext here");
}

TEST_F(ScreenTest, ControlBytesInTextAreDrawnAsGlyphs) {
    MessageBox(std::string("A\r\nB\aC"));
    EXPECT_EQ(Row(11), kBoxSide);  // no line feed happened
    EXPECT_TRUE(console::RecordedTones().empty());
}

TEST_F(ScreenTest, WaitKeyIgnoresTypedAheadKey) {
    // X is already waiting when WaitKey is called and is thrown away; Y arrives only once it
    // waits.
    ASSERT_TRUE(console::InjectKeys("ahead:X Y"));
    EXPECT_EQ(WaitKey(), 'Y');
}

TEST_F(ScreenTest, WaitKeyGivesZeroForExtendedKeyAndTakesBothCodes) {
    ASSERT_TRUE(console::InjectKeys("F1 a"));
    // F1 delivers 0 and then a scan code. If the second code stayed behind, the next call would
    // return it instead of 'a'.
    EXPECT_EQ(WaitKey(), 0);
    EXPECT_EQ(WaitKey(), 'a');
}

TEST_F(ScreenTest, EscPressed) {
    EXPECT_FALSE(EscPressed());  // nothing waiting: no wait either
    ASSERT_TRUE(console::InjectKeys("ahead:Esc"));
    EXPECT_TRUE(EscPressed());
    ASSERT_TRUE(console::InjectKeys("ahead:a"));
    EXPECT_FALSE(EscPressed());
    EXPECT_FALSE(console::KeyPressed());  // the other key is consumed
    ASSERT_TRUE(console::InjectKeys("ahead:F2"));
    EXPECT_FALSE(EscPressed());
    EXPECT_FALSE(console::KeyPressed());
}

TEST_F(ScreenTest, CursorOffAndOnKeepTheShape) {
    CursorOff();
    EXPECT_FALSE(console::CursorVisible());
    // Only the low byte is compared, because hiding the cursor changes bits above it.
    EXPECT_EQ(console::CursorShape() & 0xFF, console::kCursorNormal & 0xFF);
    CursorOn();
    EXPECT_TRUE(console::CursorVisible());
    EXPECT_EQ(console::CursorShape(), console::kCursorNormal);
}

}  // namespace
}  // namespace common
