// The engine's progress screen, cell by cell on the headless console.
#include "engine/screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/screen.h"
#include "platform/console/console.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

std::string Row(int row) {  // 1-based, trailing blanks cut
    std::string text = console::RowText(row - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Every row of the screen as `golden` gives it (trailing blanks aside).
void ExpectScreen(const std::string (&golden)[25]) {
    for (int row = 1; row <= 25; ++row) {
        std::string expected = golden[row - 1];
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(Row(row), expected) << "row " << row;
    }
}

std::uint8_t AttrAt(int column, int row) {  // 1-based
    return console::GetCell(column - 1, row - 1).attr;
}

EngineState TestState(std::string_view word) {
    EngineState state;
    state.operation = word;
    state.archiveTitle = "DATEN.HBX";
    state.selectedCount = 3;
    state.selectedBytes = 1000;
    return state;
}

class EngineScreen : public ::testing::Test {
protected:
    void SetUp() override { console::ResetHeadless(); }
};

TEST_F(EngineScreen, GoldenLayoutOfAPackingOperation) {
    const EngineState state = TestState("add");
    SetUpScreen(state);
    ShowTitle(state, kAddTitle);
    const std::string side = "║" + std::string(78, ' ') + "║";
    const std::string golden[25] = {
        " Hyperbale Version 2.2  Archivierer mit LZ77 + Huffman",
        "╔══════════════════════════════ Hinzufügen in DATEN.HBX ═══════════════════════╗",
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        "║┌── Ausgewählt ─┐                                           ┌── Fortschritt ─┐║",
        "║║Datei:3        ║ 0%       25%       50%       75%     100% ║Datei:0         ║║",
        "║║Bytes:1000     ║ ■∙∙∙∙∙∙∙∙∙■∙∙∙∙∙∙∙∙∙■∙∙∙∙∙∙∙∙∙■∙∙∙∙∙∙∙∙∙■ ║Bytes:0         ║║",
        "║└───────────────┘                                           └────────────────┘║",
        "╚══════════════════════════════════════════════════════════════════════════════╝",
        " ESC Schließen                                   Methode: Normale Kompremierung",
        "",
    };
    ExpectScreen(golden);
    const std::uint8_t greyBlack = 0x70, whiteBlue = 0x1F, whiteCyan = 0x3F;
    EXPECT_EQ(AttrAt(1, 1), greyBlack);
    EXPECT_EQ(AttrAt(2, 1), greyBlack);
    EXPECT_EQ(AttrAt(1, 2), whiteBlue);
    EXPECT_EQ(AttrAt(40, 10), whiteBlue);
    EXPECT_EQ(AttrAt(1, 20), whiteBlue);  // the frame's side beside the counters
    EXPECT_EQ(AttrAt(2, 19), whiteCyan);
    EXPECT_EQ(AttrAt(40, 21), whiteCyan);
    EXPECT_EQ(AttrAt(79, 22), whiteCyan);
    EXPECT_EQ(AttrAt(1, 24), greyBlack);
    EXPECT_EQ(AttrAt(1, 25) & 0x70, 0x00);  // black background
    // The log window is current, white on blue, at its top left corner.
    EXPECT_EQ(console::CurrentWindow().x1, 2);
    EXPECT_EQ(console::CurrentWindow().y1, 3);
    EXPECT_EQ(console::CurrentWindow().x2, 79);
    EXPECT_EQ(console::CurrentWindow().y2, 18);
    EXPECT_EQ(console::TextAttr(), whiteBlue);
}

TEST_F(EngineScreen, TitlePlacement) {
    struct Case {
        const char* archiveTitle;
        OperationTitle title;
        int column;
    };
    const Case cases[] = {
        {"ABCDEFGH.HBX", kAddTitle, 30},  // 12 characters: 36 - 6
        {"A.HBX", kTestTitle, 28},
        {"A", kExtractTitle, 34},
        {"ARCHIV.HBX", kMultiVolumeTitle, 19},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        EngineState state = TestState("test");
        state.archiveTitle = c.archiveTitle;
        SetUpScreen(state);
        ShowTitle(state, c.title);
        const std::string row = Row(2);
        // Columns before the title hold "╔" and "═" (three bytes each in UTF-8).
        EXPECT_EQ(row.find(' '), 3u * (c.column - 1)) << c.archiveTitle;
    }
}

TEST_F(EngineScreen, NoMethodTextWhenUnpacking) {
    for (const char* word : {"test", "extract", "extractpath", "extractmva"}) {
        console::ResetHeadless();
        SetUpScreen(TestState(word));
        EXPECT_EQ(Row(24), " ESC Schließen") << word;
    }
    console::ResetHeadless();
    EngineState state = TestState("add");
    state.method = 4;
    SetUpScreen(state);
    EXPECT_EQ(Row(24).substr(Row(24).size() - 27), "Methode: Max. Kompremierung");
}

TEST_F(EngineScreen, BarGrowsWithBytesAndNeverPassesItsEnd) {
    EngineState state = TestState("add");
    SetUpScreen(state);
    ShowTitle(state, kAddTitle);
    const auto barCells = [] {
        int cells = 0;
        for (int column = 20; column < 20 + kBarCells + 2; ++column) {
            const console::Cell cell = console::GetCell(column - 1, 20);
            if (cell.ch == 0xDB) {
                EXPECT_EQ(cell.attr, 0x3E);  // yellow on cyan
                ++cells;
            }
        }
        return cells;
    };
    state.processedBytes = 500;
    UpdateBytes(state);
    EXPECT_EQ(barCells(), 20);  // 41 x 500 / 1000 = 20.5
    EXPECT_THAT(Row(21), HasSubstr("║Bytes:500       ║║"));
    state.processedBytes = 5000;  // more than the shell counted
    UpdateBytes(state);
    EXPECT_EQ(barCells(), kBarCells);

    console::ResetHeadless();
    state = TestState("add");
    state.selectedBytes = 0;
    SetUpScreen(state);
    state.processedBytes = 10;
    UpdateBytes(state);
    EXPECT_EQ(barCells(), 0);
}

TEST_F(EngineScreen, CounterUpdatesReturnToTheLogPosition) {
    EngineState state = TestState("add");
    SetUpScreen(state);
    ShowTitle(state, kAddTitle);
    LogLine("README.TXT");
    const int x = console::WhereX(), y = console::WhereY();
    state.processedCount = 1;
    UpdateCount(state);
    EXPECT_EQ(console::WhereX(), x);
    EXPECT_EQ(console::WhereY(), y);
    EXPECT_EQ(console::TextAttr(), 0x1F);
    EXPECT_THAT(Row(20), HasSubstr("║Datei:1         ║║"));
    LogText("   CRC OK");
    EXPECT_EQ(Row(4), "║README.TXT   CRC OK" + std::string(59, ' ') + "║");
}

TEST_F(EngineScreen, RatioColumnDependsOnTheNameLength) {
    struct Case {
        std::size_t nameLength;
        std::uint32_t packed, size;
        int column;  // in the log window
        const char* text;
    };
    const Case cases[] = {
        {37, 452, 1000, 40, " Ratio: 0.452"},
        {38, 452, 1000, 65, " Ratio: 0.452"},
        {5, 0, 0, 40, " Ratio: 0.000"},
        {5, 1200, 1000, 40, " Ratio: 1.200"},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        const EngineState state = TestState("add");
        SetUpScreen(state);
        ShowTitle(state, kAddTitle);
        LogLine(std::string(c.nameLength, 'N'));
        ShowRatio(c.packed, c.size);
        const std::string row = console::RowText(3);  // log line 2, screen row 4
        // Screen column of log column k is k + 1; "║" is three bytes in UTF-8.
        EXPECT_EQ(row.substr(3 + c.column - 1, 13), c.text) << c.nameLength;
    }
}

TEST_F(EngineScreen, LogScrollsInsideItsWindow) {
    const EngineState state = TestState("add");
    SetUpScreen(state);
    ShowTitle(state, kAddTitle);
    for (int i = 1; i <= 20; ++i) LogLine("DATEI" + std::to_string(i));
    EXPECT_EQ(Row(18), "║DATEI20" + std::string(71, ' ') + "║");
    EXPECT_EQ(Row(3), "║DATEI5" + std::string(72, ' ') + "║");
    EXPECT_EQ(Row(2).substr(0, 3), "╔");
    EXPECT_EQ(Row(19).substr(0, 6), "║┌");
}

// A test with a damaged entry, kept on the screen: the log, the counters and the status line
// that waits for a key.
TEST_F(EngineScreen, GoldenLayoutOfARunKeptAfterAFailure) {
    ScreenReport screen(OperationKind::Test);
    screen.Started({OperationKind::Test, "DATEN.HBX", Method::Normal, {2, 30, 0, 0}});
    EntryReport entry;
    entry.fileName = "KAPUTT.TXT";
    entry.status = EntryStatus::Tested;
    screen.EntryBegins(entry);
    entry.status = EntryStatus::BadCheck;
    screen.EntryEnds(entry);
    entry.fileName = "GUT.TXT";
    entry.status = EntryStatus::Tested;
    screen.EntryBegins(entry);
    screen.EntryEnds(entry);
    screen.Progress({2, 30, 2, 30}, Moved::Bytes);
    screen.Progress({2, 30, 2, 30}, Moved::Count);
    screen.Ended();
    ShowFailuresKept();
    const std::string side = "║" + std::string(78, ' ') + "║";
    const std::string golden[25] = {
        " Hyperbale Version 2.2  Archivierer mit LZ77 + Huffman",
        "╔════════════════════════ Teste Integrität von DATEN.HBX ══════════════════════╗",
        "║" + std::string(78, ' ') + "║",
        "║KAPUTT.TXT   Bad CRC!" + std::string(57, ' ') + "║",
        "║GUT.TXT   CRC OK" + std::string(62, ' ') + "║",
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        side,
        "║┌── Ausgewählt ─┐                                           ┌── Fortschritt ─┐║",
        "║║Datei:2        ║ 0%       25%       50%       75%     100% ║Datei:2         ║║",
        "║║Bytes:30       ║ █████████████████████████████████████████ ║Bytes:30        ║║",
        "║└───────────────┘                                           └────────────────┘║",
        "╚══════════════════════════════════════════════════════════════════════════════╝",
        " ESC Schließen",
        "Es sind Fehler aufgetreten! Weiter mit beliebiger Taste",
    };
    ExpectScreen(golden);
    const std::uint8_t blinkingLightRed = 0x8C, whiteBlue = 0x1F;
    EXPECT_EQ(AttrAt(1, 25), blinkingLightRed);
    EXPECT_EQ(AttrAt(55, 25), blinkingLightRed);
    EXPECT_EQ(AttrAt(5, 4), whiteBlue);
    EXPECT_FALSE(console::CursorVisible());
}

// Which ends keep the screen: every logged failure, nothing else. Headless (this console) none
// waits: a wait for a key with no key scripted would end this process.
TEST_F(EngineScreen, FailuresOnTheLogAreKeptOnlyOnATerminal) {
    struct Case {
        EntryStatus status;
        bool failure;
    };
    const Case cases[] = {
        {EntryStatus::Extracted, false},
        {EntryStatus::Tested, false},
        {EntryStatus::Packed, false},
        {EntryStatus::Kept, false},
        {EntryStatus::NotOverwritten, false},
        {EntryStatus::BadCheck, true},
        {EntryStatus::Damaged, true},
        {EntryStatus::WrongPassword, true},
        {EntryStatus::PasswordMissing, true},
        {EntryStatus::Refused, true},
        {EntryStatus::SkippedArchiveItself, true},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        ScreenReport screen(OperationKind::Extract);
        screen.Started({OperationKind::Extract, "DATEN.HBX", Method::Normal, {1, 10, 0, 0}});
        EntryReport entry;
        entry.status = c.status;
        entry.fileName = entry.name = entry.target = "C:\\DATEI.TXT";
        screen.EntryEnds(entry);
        screen.Ended();
        EXPECT_EQ(screen.failureLogged(), c.failure) << static_cast<int>(c.status);
        screen.KeepIfFailed();
        EXPECT_EQ(Row(25), "") << static_cast<int>(c.status);
    }
}

}  // namespace
}  // namespace engine
