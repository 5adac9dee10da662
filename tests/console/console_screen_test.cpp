// Screen buffer and CRT operations: teletype output, windows, scrolling, clipping, colours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace console {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The tests write through the window-bound CRT calls or directly with PutText and PutCell, then
// inspect cells, rows and dumps of the headless buffer. Windows and GotoXY count from 1, with
// cursor positions relative to the current window; cell access, CursorColumn and CursorRow count
// from 0 on the whole screen. Window, cursor and text attribute are shared state that later calls
// in a test build on, so each test starts from a reset.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadless(); }
};

// Rows y1..y2 (1-based) between columns x1..x2, trailing blanks cut.
std::vector<std::string> Region(int x1, int y1, int x2, int y2) {
    std::vector<std::string> rows;
    for (int y = y1; y <= y2; ++y) {
        std::string row;
        // The raw code page 437 byte is kept, not its UTF-8 form, so one character is one column
        // and control codes can be compared directly.
        for (int x = x1; x <= x2; ++x) row += char(GetCell(x - 1, y - 1).ch);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

struct TeletypeCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // the 10 x 3 window (2,3)-(11,5)
    // Cursor position within the window, counted from 1.
    int whereX, whereY;
};

TEST_F(ScreenTest, TeletypeOutputInWindow) {
    // A character in the last column leaves the cursor there and the wrap pending; the next
    // character or control code carries it out first. In "0123456789\r\nX" the wrap moves to row 2
    // and the line feed to row 3, so X stands in row 3 and row 2 stays empty.
    const TeletypeCase cases[] = {
        {"plain", "abc", {"abc", "", ""}, 4, 1},
        {"carriage return", "abc\rX", {"Xbc", "", ""}, 2, 1},
        {"backspace does not erase", "ab\bZ", {"aZ", "", ""}, 3, 1},
        {"backspace stops at column 1", "\b\bQ", {"Q", "", ""}, 2, 1},
        {"line feed keeps the column", "ab\ncd", {"ab", "  cd", ""}, 5, 2},
        {"wrap at the right edge", "0123456789AB", {"0123456789", "AB", ""}, 3, 2},
        {"scroll when a fourth row is needed", "1\r\n2\r\n3\r\n4", {"2", "3", "4"}, 2, 3},
        {"last column of last row does not scroll",
         "\n\n0123456789",
         {"", "", "0123456789"},
         10,
         3},
        {"next character after it does", "\n\n0123456789X", {"", "0123456789", "X"}, 2, 3},
        {"CR LF after a full row: the deferred wrap comes first",
         "0123456789\r\nX",
         {"0123456789", "", "X"},
         2,
         3},
        {"control bytes are glyphs",
         std::string("\x00\x1b\x09\x0c\x7f\xff", 6),
         {std::string("\x00\x1b\x09\x0c\x7f\xff", 6), "", ""},
         7,
         1},
        {"BEL draws nothing", "a\ab", {"ab", "", ""}, 3, 1},
    };
    for (const TeletypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHeadless();
        Window(2, 3, 11, 5);
        Write(c.text);
        EXPECT_EQ(Region(2, 3, 11, 5), c.rows);
        EXPECT_EQ(WhereX(), c.whereX);
        EXPECT_EQ(WhereY(), c.whereY);
        EXPECT_EQ(Region(1, 1, 80, 2), (std::vector<std::string>{"", ""})) << "outside the window";
        // These two cells touch the window's first row on the left and right, columns 1 and 12,
        // where an overrun would show first.
        EXPECT_EQ(GetCell(0, 2).ch, ' ');
        EXPECT_EQ(GetCell(11, 2).ch, ' ');
    }
}

TEST_F(ScreenTest, BellSoundsTheBellTone) {
    Write("\a");
    EXPECT_EQ(RecordedTones(), std::vector<Tone>{kBellTone});
}

TEST_F(ScreenTest, ColoursAndAttributes) {
    TextBackground(Blue);
    TextColor(White);
    EXPECT_EQ(TextAttr(), 0x1F);
    TextColor(140);  // light red blinking, background kept
    // 140 is 0x8C: colour C plus the blink bit 80. With the blue background 10 this makes 9C.
    EXPECT_EQ(TextAttr(), 0x9C);
    TextColor(7);
    // A colour without the blink bit also switches blinking off.
    EXPECT_EQ(TextAttr(), 0x17);
    TextBackground(0);
    EXPECT_EQ(TextAttr(), 0x07);
    SetTextAttr(MakeAttr(Yellow, Cyan) | kBlink);
    EXPECT_EQ(TextAttr(), 0xBE);
}

TEST_F(ScreenTest, ClearsFillWithTheTextAttribute) {
    Write("xxxxxxxxxx");
    Window(3, 2, 6, 3);
    SetTextAttr(0x1F);
    ClrScr();
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
    // The window's opposite corners, (3,2) and (6,3), counted from 0 here. The two cells after
    // them lie just outside, to the right and above, and must keep their old attribute.
    EXPECT_EQ(GetCell(2, 1), (Cell{' ', 0x1F}));
    EXPECT_EQ(GetCell(5, 2), (Cell{' ', 0x1F}));
    EXPECT_EQ(GetCell(6, 1), (Cell{' ', 0x07}));
    EXPECT_EQ(GetCell(2, 0), (Cell{'x', 0x07}));

    Window(1, 1, 80, 25);
    GotoXY(5, 1);
    SetTextAttr(0x40);
    // Clears from column 5 to the right edge, so four of the ten x remain with their old
    // attribute.
    ClrEol();
    EXPECT_EQ(Region(1, 1, 80, 1), std::vector<std::string>{"xxxx"});
    EXPECT_EQ(GetCell(79, 0).attr, 0x40);
    EXPECT_EQ(GetCell(3, 0).attr, 0x07);
}

TEST_F(ScreenTest, ScrollingStaysInsideTheWindow) {
    // Every row gets its own letter, a to y, so a moved row shows where it came from.
    for (int row = 1; row <= 25; ++row)
        PutText(0, row - 1, std::string(80, char('a' + row - 1)), 0x07);
    Window(2, 3, 5, 6);  // rows c d e f, columns 2-5
    SetTextAttr(0x30);
    // A positive count moves the text up: c is lost and the freed bottom row takes the current
    // attribute. The letters in columns 1 and 6 must not move.
    ScrollWindow(1);
    EXPECT_EQ(Region(1, 2, 6, 7), (std::vector<std::string>{"bbbbbb", "cddddc", "deeeed", "effffe",
                                                            "f    f", "gggggg"}));
    EXPECT_EQ(GetCell(1, 5).attr, 0x30);
    // A negative count moves the text down. From d, e, f, blank, two blank rows come in at the top
    // and only d and e remain.
    ScrollWindow(-2);
    EXPECT_EQ(Region(1, 3, 6, 6),
              (std::vector<std::string>{"c    c", "d    d", "edddde", "feeeef"}));
    ScrollWindow(9);  // more than the height: all blank
    EXPECT_EQ(Region(2, 3, 5, 6), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(ScreenTest, InsertAndDeleteLine) {
    Window(1, 1, 3, 4);
    // Twelve characters fill the 3 x 4 window exactly; as the last wrap stays pending, nothing
    // scrolls.
    Write("111222333444");
    GotoXY(1, 2);
    // Row 2 is opened and 444 is pushed out at the bottom. The cursor stays in that row, so the
    // two deletions remove the blank row and then 222.
    InsLine();
    EXPECT_EQ(Region(1, 1, 3, 4), (std::vector<std::string>{"111", "", "222", "333"}));
    DelLine();
    DelLine();
    EXPECT_EQ(Region(1, 1, 3, 4), (std::vector<std::string>{"111", "333", "", ""}));
}

TEST_F(ScreenTest, WritesAreClippedToTheScreen) {
    // Only five cells are left from column index 75, so 5 to 9 are dropped.
    PutText(75, 0, "0123456789", 0x07);
    EXPECT_EQ(Region(76, 1, 80, 1), std::vector<std::string>{"01234"});
    EXPECT_EQ(GetCell(0, 1).ch, ' ') << "no wrap into the next row";
    // The first three characters fall left of the screen, and d lands in column 0.
    PutText(-3, 2, "abcdef", 0x07);
    EXPECT_EQ(Region(1, 3, 80, 3), std::vector<std::string>{"def"});
    PutText(0, 25, "gone", 0x07);
    PutCell(80, 0, Cell{'Z', 0x07});
    PutCell(-1, 0, Cell{'Z', 0x07});
    // A read outside the screen gives a default cell.
    EXPECT_EQ(GetCell(80, 0), Cell{});
    EXPECT_THAT(DumpText(), Not(HasSubstr("Z")));

    Window(0, 1, 10, 10);  // invalid windows are ignored
    Window(5, 5, 4, 6);
    Window(1, 1, 81, 25);
    EXPECT_EQ(CurrentWindow().x2, 80);
    EXPECT_EQ(CurrentWindow().x1, 1);

    Window(10, 10, 20, 12);
    // The window is 20 - 10 + 1 = 11 columns wide, so column 12 is one too many and the cursor
    // stays where Window put it.
    GotoXY(12, 1);  // outside the window: ignored
    EXPECT_EQ(WhereX(), 1);
    GotoXY(11, 3);
    // Window column 11 is screen column 10 + 11 - 1 = 20, which is 19 counted from 0; row 3
    // becomes 11 in the same way.
    EXPECT_EQ(CursorColumn(), 19);
    EXPECT_EQ(CursorRow(), 11);

    // A status line of 80 characters in the bottom row leaves the screen where it is.
    Window(1, 1, 80, 25);
    PutText(0, 0, "top", 0x07);
    GotoXY(1, 25);
    Write(std::string(80, '-'));
    EXPECT_EQ(RowText(0).substr(0, 3), "top");
    EXPECT_EQ(RowText(24), std::string(80, '-'));
}

TEST_F(ScreenTest, CursorShape) {
    EXPECT_EQ(CursorShape(), kCursorNormal);
    EXPECT_TRUE(CursorVisible());
    SetCursorShape(CursorShape() | kCursorHiddenBit);
    EXPECT_FALSE(CursorVisible());
    SetCursorShape(0x1F00);  // start line below the end line: no cursor, as on the VGA
    EXPECT_FALSE(CursorVisible());
    SetCursorShape(0x0607);
    EXPECT_TRUE(CursorVisible());
}

TEST_F(ScreenTest, DumpsShowTextAsUtf8AndAttributesAsHex) {
    // The string is split before "e" because a hex escape takes all hex digits that follow, and
    // "\xE1e" would be read as one number.
    PutText(0, 0,
            "\xC9\xCD\xBB \x01 Gr\x81\xE1"
            "e",
            0x1F);
    PutText(79, 24, "\x7f", 0x8C);
    const std::string text = DumpText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "╔═╗ ☺ Grüße");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_EQ(RowText(24), std::string(79, ' ') + "⌂");
    const std::string attrs = DumpAttributes();
    // The text covers 11 cells, so 22 digits of 1F come before the first untouched cell.
    EXPECT_EQ(attrs.substr(0, 24), "1F1F1F1F1F1F1F1F1F1F1F07");
    EXPECT_EQ(attrs.substr(attrs.size() - 5), "078C\n");
    EXPECT_EQ(attrs.size(), 25u * 161u);
}

TEST(Cp437Test, MapsBothWays) {
    EXPECT_EQ(Cp437ToUtf8("\x84\x94\x81\x8E\x99\x9A\xE1"), "äöüÄÖÜß");
    EXPECT_EQ(Cp437ToUtf8("\xDB\xFE\xF9\xB0\xB1\xB2"), "█■∙░▒▓");
    // Code 0 is shown as a blank and so cannot be mapped back, which is why the loop below starts
    // at 1.
    EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
    EXPECT_EQ(Cp437ToUnicode(0x18), U'↑');
    EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
    EXPECT_EQ(Utf8ToCp437("Schließen Überschreiben"),
              "Schlie\xE1"
              "en \x9A"
              "berschreiben");
    EXPECT_EQ(Utf8ToCp437("a\nb"), "a\nb");
    // The euro sign is valid UTF-8 of three bytes but gives one question mark; the lone lead byte
    // C3 gives another.
    EXPECT_EQ(Utf8ToCp437("€ \xC3"), "? ?") << "unmapped and malformed";
    for (int ch = 1; ch < 256; ++ch) {
        if (ch == 0xFF) continue;  // U+00A0 is not typed back
        const std::string one(1, char(ch));
        // The round trip includes the control codes, which become glyphs in UTF-8 and must return
        // to the same byte.
        EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << ch;
    }
}

}  // namespace
}  // namespace console
