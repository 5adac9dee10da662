// The archive window and the archive commands, headless on a temporary drive C:: what the
// window shows of an archive, marking, opening and closing, the restore at start, and the
// request file each command writes for the engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "archive_fixture.h"
#include "common/io_errors.h"
#include "formats/request_file.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "shell/shell_files.h"
#include "shell_machine.h"
#include "shell_state_builder.h"

namespace shell::testing {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

// Rows `first` to `last` (0-based) of a screen dump.
std::string Rows(const std::string& screen, int first, int last) {
    std::string rows;
    int row = 0;
    for (std::size_t at = 0; at < screen.size() && row <= last; ++row) {
        const std::size_t end = screen.find('\n', at);
        if (row >= first) rows += screen.substr(at, end - at + 1);
        at = end + 1;
    }
    return rows;
}

// C:\START holds SUB\, BRIEFE.HBX (the archive below, listed second), NOTIZ.TXT.
//   offset 112 BRIEF.TXT   600 bytes, 48 compressed
//   offset 195 BILD.PCX   1500 bytes, 1000 compressed, password
//              ALT.DOC     777 bytes, skipped (status bit 7): counted in the size total only
//   offset ... TEIL.DAT   9000 bytes, continuation of a multi-volume entry: never marked
//   offset ... NOTIZ.TXT    10 bytes, an entry comment
class ShellArchive : public ShellMachine {
protected:
    void SetUp() override {
        ShellMachine::SetUp();
        MakeDir("START/SUB");
        MakeFile("START/NOTIZ.TXT", "Notizen\r\n");
        TestArchive archive(std::string(100, 'c'));
        offsets_.push_back(archive.Add({.name = "BRIEF.TXT", .fileSize = 600, .compressed = 48}));
        offsets_.push_back(archive.Add({.name = "BILD.PCX",
                                        .fileSize = 1500,
                                        .compressed = 1000,
                                        .flags = formats::efPassword,
                                        .path = "BILDER\\"}));
        archive.Add({.name = "ALT.DOC", .fileSize = 777, .compressed = 5, .status = 0x80});
        offsets_.push_back(archive.Add({.name = "TEIL.DAT",
                                        .fileSize = 9000,
                                        .compressed = 300,
                                        .flags = formats::efContinuation}));
        offsets_.push_back(
            archive.Add({.name = "NOTIZ.TXT", .fileSize = 10, .compressed = 10, .comment = "x"}));
        MakeFile("START/BRIEFE.HBX", archive.bytes());
    }

    // The texts of every record of the request file.
    std::vector<std::string> RequestRecords() const {
        const std::string bytes = ReadHost("WORK/RQSTFHBX.&&&");
        std::vector<std::string> records;
        for (std::size_t at = 0; at + formats::kRecordSize <= bytes.size();
             at += formats::kRecordSize) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
            records.push_back(formats::DecodeRecord(
                std::span<const std::uint8_t, formats::kRecordSize>(data, formats::kRecordSize)));
        }
        return records;
    }

    formats::Request LastRequest() {
        return ReadRequestFile(Paths().RequestFile()).value_or(formats::Request{});
    }

    void WriteState(const ShellState& state) {
        WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "extract", {}));
    }

    std::string OffsetRecord(std::size_t entry) const {
        return formats::FormatOffsetRecord(offsets_[entry]);
    }

    std::vector<std::uint32_t> offsets_;
};

// "Down Ins" opens BRIEFE.HBX, the line below SUB.
constexpr char kOpen[] = "Down Ins ";

TEST_F(ShellArchive, WindowOfAnArchive) {
    const std::vector<std::string> screens = RunShell(std::string(kOpen) + "Alt-Q");
    const std::string window = ScreenWith(screens, "Archivinhalt");
    ASSERT_FALSE(window.empty());
    ExpectGolden("archive_window", window);
    EXPECT_EQ(offsets_[0], 112u) << "the first entry follows the 100-byte comment";
    EXPECT_EQ(Rows(window, 21, 21),
              "│║ Total:     4 Datei(en) Größe: 11887      Komp.: 1358       Ratio: 0.114    ▼▒\n");
}

// The archive line and header in entry 3 of the window's colours, the counter line in 5,
// the list in 6 with the highlighted line in 7; the window casts a shadow.
TEST_F(ShellArchive, WindowColours) {
    WriteState(ShellStateBuilder("C:\\START").Archive("C:\\START\\BRIEFE.HBX").ArchiveOpen());
    ExpectStartColoursGolden("archive_window_attributes");
}

TEST_F(ShellArchive, TwoColumns) {
    const ShellState state = ShellStateBuilder("C:\\START").TwoColumns(kArchiveTwoColumns);
    WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "quit", {}));
    const std::string window = ScreenWith(RunShell(std::string(kOpen) + "Alt-Q"), "Archivinhalt");
    ExpectGolden("archive_two_columns", Rows(window, 2, 8));
}

// Continuation entries are never toggled or marked by kind; marking by place reaches them.
TEST_F(ShellArchive, MarkingSkipsContinuationEntries) {
    // Lines: BRIEF, BILD, TEIL (continuation), NOTIZ.
    struct Case {
        const char* keys;
        std::uint16_t count;
        std::uint32_t bytes;
    };
    const Case cases[] = {
        {"Space", 1, 600},
        {"Enter Enter", 2, 2100},
        {"Down Down Space", 0, 0},        // TEIL cannot be marked
        {"Down Down Enter Enter", 0, 0},  // and Enter stays on it
        {"F9", 3, 2110},                  // all but TEIL
        {"F9 Alt-F9", 0, 0},
        {"Down Shift-F5", 3, 10510},  // BILD and below: marking by place takes TEIL too
        {"End Shift-F6", 3, 11100},   // above NOTIZ, TEIL too
        {"Space Space", 0, 0},
        {"Shift-F5 Alt-F9", 0, 0},  // unmarking reaches TEIL as well
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens = RunShell(std::string(kOpen) + c.keys + " Alt-Q");
        const formats::Request written = LastRequest();
        EXPECT_EQ(written.numbers.selectedCount, c.count) << c.keys;
        EXPECT_EQ(written.numbers.selectedBytes, c.bytes) << c.keys;
        const std::string counter = "selektierte Dateien: " + std::to_string(c.count) + " ";
        EXPECT_THAT(screens.back(), HasSubstr(counter)) << c.keys;
    }
}

TEST_F(ShellArchive, QuitInArchiveModeAndTheRestoreAtTheNextStart) {
    RunShell(std::string(kOpen) + "Down Space Alt-Q");
    const formats::Request quit = LastRequest();
    EXPECT_EQ(quit.word, "quit");
    EXPECT_EQ(quit.archivePath, "C:\\START\\BRIEFE.HBX");
    EXPECT_TRUE(quit.options.archiveWindowOpen);
    EXPECT_EQ(quit.numbers.archiveFocus, 1);
    EXPECT_EQ(quit.numbers.dirFocus, 0) << "the emptied directory list has no highlighted line";

    // The next start comes back with the window and the highlighted line; the marks are gone.
    console::ResetHeadless();
    const std::vector<std::string> screens = RunShell("Space Alt-Q");
    ASSERT_FALSE(screens.empty());
    EXPECT_THAT(screens.front(), HasSubstr("Archivinhalt"));
    EXPECT_THAT(screens.back(), HasSubstr("√ BILD"));
    EXPECT_EQ(LastRequest().numbers.selectedBytes, 1500u);
}

TEST_F(ShellArchive, RestoreChecks) {
    ShellState state = ShellStateBuilder("C:\\START").ArchiveOpen();
    struct Case {
        const char* path;
        bool reopened;
    };
    // Not on A:; an archive that has gone since, or is no archive now, leaves the shell in
    // directory mode.
    const Case cases[] = {{"C:\\START\\BRIEFE.HBX", true},
                          {"A:\\BRIEFE.HBX", false},
                          {"C:\\START\\WEG.HBX", false},
                          {"C:\\START\\NOTIZ.TXT", false}};
    std::filesystem::copy_file(Host("START/BRIEFE.HBX"), machine_.DiskDir('A') / "BRIEFE.HBX");
    for (const Case& c : cases) {
        state.archivePath = c.path;
        WriteState(state);
        console::ResetHeadless();
        // The message about WEG.HBX or NOTIZ.TXT waits for its Enter. It comes before the
        // screens recorded here: e2e/shell_restore_faults.sh reads it.
        const std::vector<std::string> screens = RunShell("Enter Alt-Q");
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(Shows(screens.front(), "Archivinhalt"), c.reopened) << c.path << "\n"
                                                                      << screens.front();
        EXPECT_EQ(LastRequest().options.archiveWindowOpen, c.reopened) << c.path;
        EXPECT_EQ(LastRequest().archivePath, c.path);
    }
}

// An archive that would end the shell as it is read is not reopened at the next start: the
// request file would ask for it again at every start.
TEST_F(ShellArchive, RestoreOfAnArchiveCutShort) {
    RunShell(std::string(kOpen) + "Alt-Q");
    std::string bytes = ReadHost("START/BRIEFE.HBX");
    bytes.pop_back();
    MakeFile("START/BRIEFE.HBX", bytes);
    console::ResetHeadless();
    const std::vector<std::string> screens = RunShell("Enter Alt-Q");
    ASSERT_FALSE(screens.empty());
    EXPECT_THAT(screens.front(), Not(HasSubstr("Archivinhalt")));
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "quit");
    EXPECT_FALSE(written.options.archiveWindowOpen);
}

TEST_F(ShellArchive, RefusedArchives) {
    MakeFile("START/NEU.HBX", TestArchive({}, 0x23).bytes());
    MakeFile("START/KURZ.HBX", std::string("\xAD\x36\x22", 3));
    struct Case {
        const char* keys;  // from the list SUB, BRIEFE.HBX, KURZ.HBX, NEU.HBX, NOTIZ.TXT
        const char* message;
        bool pathKept;
    };
    const Case cases[] = {
        {"Ins", "         SUB ist kein HB-Archiv", false},
        {"Down Down Ins", "    KURZ.HBX ist kein HB-Archiv", true},
        {"End Ins", "   NOTIZ.TXT ist kein HB-Archiv", true},
        {"Down Down Down Ins", "HBX 2.3 oder höher wird benötigt", false},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens = RunShell(std::string(c.keys) + " Enter Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr(c.message))) << c.keys;
        EXPECT_THAT(screens, Each(Not(HasSubstr("Archivinhalt")))) << c.keys;
        EXPECT_EQ(LastRequest().archivePath.empty(), !c.pathKept) << c.keys;
        EXPECT_FALSE(LastRequest().options.archiveWindowOpen);
    }
}

// Shift+Ins closes the window; so do grey -, Backspace and Ctrl+PgUp (terminals keep
// Shift+Ins for pasting), backing up to the directory as they do in its window.
TEST_F(ShellArchive, CloseReturnsToTheArchiveLine) {
    for (const char* close : {"Shift-Ins", "Gray-", "Backspace", "Ctrl-PgUp"}) {
        dos::Erase(Paths().RequestFile());
        console::ResetHeadless();
        const std::vector<std::string> screens = RunShell(std::string(kOpen) + close + " Alt-Q");
        EXPECT_THAT(screens.back(), Not(HasSubstr("Archivinhalt"))) << close;
        EXPECT_THAT(screens.back(), HasSubstr("NOTIZ    TXT")) << close;
        EXPECT_THAT(screens.back(), HasSubstr("Pfad C:\\START ")) << close;
        const formats::Request written = LastRequest();
        EXPECT_FALSE(written.options.archiveWindowOpen) << close;
        EXPECT_EQ(written.numbers.dirFocus, 1) << close;
    }
}

TEST_F(ShellArchive, EmptyArchive) {
    MakeFile("START/BRIEFE.HBX", TestArchive().bytes());
    const std::vector<std::string> screens = RunShell(std::string(kOpen) + "Space F9 Alt-Q");
    const std::string window = ScreenWith(screens, "Archivinhalt");
    EXPECT_THAT(window, HasSubstr(" Total:     0 Datei(en) Größe: 0          Komp.: 0          "
                                  "Ratio: 0.000"))
        << window;
    EXPECT_EQ(LastRequest().numbers.selectedCount, 0);
}

// "Today or later" compares whole dates: an entry of 1999 is not later than today.
TEST_F(ShellArchive, MarkingTodayOrLater) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    const auto packedDate = [](int year, int month, int day) {
        return static_cast<std::uint32_t>(((year - 1980) << 25) | (month << 21) | (day << 16));
    };
    TestArchive archive;
    archive.Add({.name = "HEUTE.TXT",
                 .fileSize = 5,
                 .compressed = 5,
                 .dateTime = packedDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)});
    archive.Add(
        {.name = "ALT.TXT", .fileSize = 7, .compressed = 7, .dateTime = packedDate(1999, 12, 31)});
    MakeFile("START/BRIEFE.HBX", archive.bytes());
    RunShell(std::string(kOpen) + "Shift-F4 Alt-Q");
    EXPECT_EQ(LastRequest().numbers.selectedCount, 1);
    EXPECT_EQ(LastRequest().numbers.selectedBytes, 5u);
}

// The list counts against the memory budget: an archive of more entries than memory holds
// lists what fits and says so, whatever the archive claims.
TEST_F(ShellArchive, ListStopsWhereMemoryEnds) {
    TestArchive archive;
    constexpr int kEntries = 3000;
    for (int i = 0; i < kEntries; ++i) archive.Add({.name = "LEER.DAT"});
    MakeFile("START/BRIEFE.HBX", archive.bytes());
    dos::SetMemoryBudget(200000);
    const std::vector<std::string> screens = RunShell(std::string(kOpen) + "Enter Ctrl-PgDn Alt-Q");
    dos::SetMemoryBudget(dos::kDefaultMemoryBudget);
    EXPECT_THAT(screens, Contains(HasSubstr("Nicht genügend Speicher")));
    const std::uint16_t last = LastRequest().numbers.archiveFocus;
    EXPECT_GT(last, 100);
    EXPECT_LT(last, kEntries - 1);
}

// Counts, marks and requests take their values from the entries, not from the drawn lines: a
// size of ten digits counts whole, and a continuation entry whose ratio reaches 10.000 (which
// moves its "P" one column to the right) is still never marked.
TEST_F(ShellArchive, WideColumnsChangeNoValue) {
    TestArchive archive;
    const std::uint32_t big =
        archive.Add({.name = "GROSS.DAT", .fileSize = 1610612736, .compressed = 10});
    archive.Add(
        {.name = "TEIL.DAT", .fileSize = 1, .compressed = 10, .flags = formats::efContinuation});
    const std::uint32_t small = archive.Add({.name = "KLEIN.TXT", .fileSize = 5, .compressed = 5});
    MakeFile("START/BRIEFE.HBX", archive.bytes());
    const std::vector<std::string> screens = RunShell(std::string(kOpen) + "F9 Alt-F6");
    EXPECT_THAT(screens.back(), HasSubstr("selektierte Dateien: 2 "));
    EXPECT_THAT(screens.back(), HasSubstr("selektierte Bytes: 1610612741"));
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "test");
    EXPECT_EQ(written.numbers.selectedCount, 2);
    EXPECT_EQ(written.numbers.selectedBytes, 999999999u) << "the largest value of its 9 columns";
    EXPECT_EQ(written.workList, (std::vector<std::string>{formats::FormatOffsetRecord(big),
                                                          formats::FormatOffsetRecord(small)}));
}

// 65536 marked entries are a selection (the count does not wrap to 0); record 3 takes 65535.
TEST_F(ShellArchive, MoreMarksThanTheCountRecordHolds) {
    TestArchive archive;
    constexpr std::size_t kEntries = 65536;
    for (std::size_t i = 0; i < kEntries; ++i) archive.Add({.name = "LEER.DAT", .fileSize = 1});
    MakeFile("START/BRIEFE.HBX", archive.bytes());
    dos::SetMemoryBudget(32u << 20);
    const std::vector<std::string> screens = RunShell(std::string(kOpen) + "F9 Alt-F6");
    dos::SetMemoryBudget(dos::kDefaultMemoryBudget);
    EXPECT_THAT(screens.back(), HasSubstr("selektierte Dateien: 65536"));
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "test");
    EXPECT_EQ(written.numbers.selectedCount, 65535);
    EXPECT_EQ(written.numbers.selectedBytes, kEntries);
    EXPECT_EQ(written.workList.size(), kEntries);
}

TEST_F(ShellArchive, SortedBySizeDescending) {
    const ShellState state = ShellStateBuilder("C:\\START").Sort(3, 1);
    WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "quit", {}));
    const std::string window = ScreenWith(RunShell(std::string(kOpen) + "Alt-Q"), "Archivinhalt");
    const std::size_t teil = window.find("TEIL");
    const std::size_t bild = window.find("BILD");
    const std::size_t brief = window.find("BRIEF    TXT");
    const std::size_t notiz = window.find("NOTIZ    TXT        10");
    EXPECT_TRUE(teil < bild && bild < brief && brief < notiz) << window;
}

// Alt+O s: sort by name, ascending.
constexpr char kSortByName[] = "Alt-O s Down Enter";

// Damaged archives: the lines read so far stay, the message says what is wrong, and the shell
// goes on. Names with control bytes are shown as their glyphs.
TEST_F(ShellArchive, DamagedArchivesKeepTheLinesReadSoFar) {
    const TestEntry first{.name = "\x01\x0A\x0D.\x1B", .fileSize = 3, .compressed = 3};
    TestArchive wrongMagic;
    wrongMagic.Add(first);
    wrongMagic.AddBytes(std::vector<std::uint8_t>(40, 0x41));
    TestArchive zeroLength;
    zeroLength.Add(first);
    formats::EntryHeader endless = TestEntryHeader({.name = "NULL.LEN", .status = 0x80});
    endless.totalLength = 0;
    const formats::EntryHeaderBytes endlessBytes = formats::WriteEntryHeader(endless);
    zeroLength.AddBytes({endlessBytes.begin(), endlessBytes.end()});
    TestArchive shortHeader;
    shortHeader.Add(first);
    shortHeader.AddBytes({0x94, 0x1C, 0x30});
    TestArchive cutShort;
    cutShort.Add(first);
    cutShort.Add({.name = "WEG.TXT", .fileSize = 9, .compressed = 9});
    std::string pastTheEnd = cutShort.bytes();
    pastTheEnd.pop_back();  // the last entry's totalLength now reaches one byte past the end
    struct Case {
        std::string bytes;
        const char* message;  // the box wraps its text after these words
    };
    const Case cases[] = {
        {wrongMagic.bytes(), "Struktur von   BRIEFE.HBX ist "},
        {zeroLength.bytes(), "Struktur von   BRIEFE.HBX ist "},
        {shortHeader.bytes(), "Struktur von   BRIEFE.HBX ist "},
        {pastTheEnd, "Strukture des Archivs ist "},
    };
    for (const Case& c : cases) {
        MakeFile("START/BRIEFE.HBX", c.bytes);
        dos::Erase(Paths().RequestFile());
        console::ResetHeadless();
        // After the message, sorting reads the archive again: the same message, the same lines.
        const std::vector<std::string> screens =
            RunShell(std::string(kOpen) + "Enter " + kSortByName + " Enter Alt-Q");
        const std::string message = ScreenWith(screens, c.message);
        EXPECT_THAT(message, HasSubstr("zerstört")) << c.message;
        EXPECT_GE(
            std::count_if(screens.begin(), screens.end(),
                          [&c](const std::string& screen) { return Shows(screen, c.message); }),
            2)
            << c.message;
        EXPECT_THAT(screens.back(), HasSubstr("║   ☺◙♪      ←           3")) << c.message;
        EXPECT_THAT(screens.back(), HasSubstr(" Total:     1 Datei(en)")) << c.message;
        EXPECT_THAT(screens.back(), Not(HasSubstr("WEG"))) << c.message;
        EXPECT_EQ(LastRequest().word, "quit") << c.message;
    }
}

// An archive comment whose length runs past the end of the file, or into the first entry, is
// damage: its entries are not taken for comment text.
TEST_F(ShellArchive, ACommentLengthThatRunsOnIsDamage) {
    for (const std::uint16_t commentLength : {0xFFFF, 5}) {
        TestArchive archive("Kommentar");
        archive.Add({.name = "A.TXT", .fileSize = 3, .compressed = 3});
        std::string bytes = archive.bytes();
        bytes[10] = static_cast<char>(commentLength & 0xFF);
        bytes[11] = static_cast<char>(commentLength >> 8);
        MakeFile("START/BRIEFE.HBX", bytes);
        dos::Erase(Paths().RequestFile());
        console::ResetHeadless();
        const std::vector<std::string> screens = RunShell(std::string(kOpen) + "Enter Alt-Q");
        EXPECT_THAT(ScreenWith(screens, "Struktur von"),
                    HasSubstr("Struktur von   BRIEFE.HBX ist "))
            << commentLength;
        EXPECT_THAT(screens.back(), Not(HasSubstr("A        TXT"))) << commentLength;
    }
}

// A listed file DOS will not open (2 GiB and more here; no read permission takes the same way)
// is refused with the reason, and the shell goes on in directory mode.
TEST_F(ShellArchive, AFileThatCannotBeOpenedIsRefused) {
    MakeFile("START/GROSS.HBX", "");
    std::filesystem::resize_file(Host("START/GROSS.HBX"), std::uintmax_t{1} << 31);
    // Lines: SUB, BRIEFE.HBX, GROSS.HBX, NOTIZ.TXT.
    for (const char* command : {"Ins", "F6", "Alt-F6"}) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens =
            RunShell(std::string("Down Down ") + command + " Enter Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr("IO-Fehler bei GROSS.HBX: Zugriff"))) << command;
        EXPECT_THAT(screens, Each(Not(HasSubstr("Archivinhalt")))) << command;
        EXPECT_EQ(LastRequest().word, "quit") << command;
        EXPECT_FALSE(LastRequest().options.archiveWindowOpen) << command;
    }
}

// ---- The archive commands -------------------------------------------------------------

class ShellArchiveCommands : public ShellArchive {
protected:
    void SetUp() override {
        ShellArchive::SetUp();
        MakeFile("START/SUB/A.TXT", "aaaa");
        MakeFile("START/SUB/B.DOC", "bb");
        MakeFile("START/SUB/ARBEIT.&&&", "work file");
        MakeDir("START/SUB/DEEPER");
        MakeFile("START/SUB/DEEPER/C.TXT", "cccccc");
    }

    // Records 1 to 7 as the shell writes them in directory mode for `state`.
    std::vector<std::string> StateRecords(const ShellState& state) {
        std::vector<std::string> records;
        const std::vector<std::uint8_t> bytes =
            formats::EncodeRequestFile(MakeRequest(state, "", {}));
        for (std::size_t record = 1; record < formats::kStateRecordCount; ++record) {
            records.push_back(formats::DecodeRecord(std::span<const std::uint8_t, 80>(
                bytes.data() + record * formats::kRecordSize, formats::kRecordSize)));
        }
        return records;
    }

    std::vector<std::string> Expected(const std::string& word, const ShellState& state,
                                      const std::vector<std::string>& workList) {
        std::vector<std::string> records = {word};
        for (const std::string& record : StateRecords(state)) records.push_back(record);
        records.insert(records.end(), workList.begin(), workList.end());
        return records;
    }

    // The state a shell started in C:\START has after the test's keys.
    ShellStateBuilder StateAfter(const std::string& archivePath, std::uint16_t count,
                                 std::uint32_t bytes, std::uint16_t dirFocus) {
        return ShellStateBuilder("C:\\START")
            .Archive(archivePath)
            .Selected(count, bytes)
            .DirFocus(dirFocus);
    }
};

TEST_F(ShellArchiveCommands, AddWritesTheMarkedFilesAndWholeDirectories) {
    // SUB stands for its three files (the work file left out), then NOTIZ.TXT.
    const std::vector<std::string> screens = RunShell(R"(Space End Space F2 "NEU" Enter)");
    EXPECT_THAT(screens, Contains(HasSubstr("Archivname")));
    EXPECT_EQ(RequestRecords(),
              Expected("add", StateAfter("C:\\START\\NEU.HBX", 4, 21, 2),
                       {"SUB\\A.TXT", "SUB\\B.DOC", "SUB\\DEEPER\\C.TXT", "NOTIZ.TXT"}));
}

// The directory window counts a file of ten digits whole, from its entry.
TEST_F(ShellArchiveCommands, TenDigitFileSizesCountWhole) {
    MakeFile("START/GROSS.DAT", "");
    std::filesystem::resize_file(Host("START/GROSS.DAT"), 1610612736);
    // Lines: SUB, BRIEFE.HBX, GROSS.DAT, NOTIZ.TXT.
    const std::vector<std::string> screens = RunShell(R"(Down Down Enter Enter F2 "NEU" Enter)");
    EXPECT_THAT(ScreenWith(screens, "Archivname"), HasSubstr("selektierte Bytes: 1610612745"));
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "add");
    EXPECT_EQ(written.numbers.selectedCount, 2);
    EXPECT_EQ(written.numbers.selectedBytes, 999999999u) << "the largest value of its 9 columns";
    EXPECT_EQ(written.workList, (std::vector<std::string>{"GROSS.DAT", "NOTIZ.TXT"}));
}

TEST_F(ShellArchiveCommands, ArchiveNameChecks) {
    MakeFile("START/KURZ.HBX", "12345");
    struct Case {
        const char* command;
        const char* name;
        const char* message;  // empty: the request is written
        const char* word;
        const char* archivePath;
    };
    const Case cases[] = {
        {"F2", "KURZ", "    KURZ.HBX ist kein HB-Archiv", "", ""},
        {"F4", "KURZ", "    KURZ.HBX ist kein HB-Archiv", "", ""},
        {"F3", "KURZ", "    KURZ.HBX ist kein HB-Archiv", "", ""},
        {"F3", "NOTIZ.TXT", "   NOTIZ.TXT ist kein HB-Archiv", "", ""},
        {"F3", "NEU", "Archiv muß existieren", "", ""},
        {"F4", "NEU", "", "update", "C:\\START\\NEU.HBX"},
        {"F3", "BRIEFE", "", "freshen", "C:\\START\\BRIEFE.HBX"},
        {"F2", "BRIEFE", "", "add", "C:\\START\\BRIEFE.HBX"},
        {"Alt-F2", "NEU", "Ein MVA wird nur als neue Datei", "", ""},
        {"Alt-F2", "BRIEFE", "Ein MVA wird nur als neue Datei", "", ""},
        {"Alt-F2", "A:\\\\NEU", "", "MVA", "A:\\NEU.HBX"},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::string keys =
            std::string("End Space ") + c.command + " \"" + c.name + "\" Enter Enter Alt-Q";
        const std::vector<std::string> screens = RunShell(keys);
        const formats::Request written = LastRequest();
        if (*c.message != 0) {
            EXPECT_THAT(screens, Contains(HasSubstr(c.message))) << keys;
            EXPECT_EQ(written.word, "quit") << keys;
        } else {
            // NOTIZ.TXT (9 bytes) on line 3 of SUB, BRIEFE.HBX, KURZ.HBX, NOTIZ.TXT.
            EXPECT_EQ(RequestRecords(),
                      Expected(c.word, StateAfter(c.archivePath, 1, 9, 3), {"NOTIZ.TXT"}))
                << keys;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Host("START/NEU.HBX")));
    EXPECT_EQ(ReadHost("START/KURZ.HBX"), "12345");
}

TEST_F(ShellArchiveCommands, NothingMarkedOrDeletionNotConfirmed) {
    const std::vector<std::string> nothing = RunShell("F2 Enter Alt-Q");
    EXPECT_THAT(nothing, Contains(HasSubstr("Es wurde keine Datei selektiert")));
    EXPECT_THAT(nothing, Each(Not(HasSubstr("Archivname"))));
    EXPECT_EQ(LastRequest().word, "quit");

    const ShellState state = ShellStateBuilder("C:\\START").DeleteAfterArchiving();
    WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "quit", {}));
    console::ResetHeadless();
    const std::vector<std::string> refused = RunShell("End Space F2 Tab Enter Alt-Q");
    EXPECT_THAT(refused, Contains(HasSubstr("Lösche Datei(en) nach dem")));
    EXPECT_THAT(refused, Each(Not(HasSubstr("Archivname"))));
    EXPECT_EQ(LastRequest().word, "quit");
}

TEST_F(ShellArchiveCommands, SelfExtractingCopiesTheStub) {
    const std::vector<std::string> missing =
        RunShell(R"(End Space Alt-F3 "PROG" Enter Enter Alt-Q)");
    EXPECT_THAT(missing, Contains(HasSubstr("Datei XSTUB.OVL existiert")));
    EXPECT_FALSE(std::filesystem::exists(Host("START/PROG.EXE")));
    EXPECT_EQ(LastRequest().word, "quit");

    const std::string stub =
        "\x7F"
        "ELF stub bytes";
    MakeFile("PROG/XSTUB.OVL", stub, 1995, 6, 7, 8, 9, 10);
    ::chmod(Host("PROG/XSTUB.OVL").c_str(), 0755);
    MakeFile("START/PROG.EXE", "an older program, overwritten");
    dos::Erase(Paths().RequestFile());
    console::ResetHeadless();
    RunShell(R"(Down Down Space Alt-F3 "PROG" Enter)");
    EXPECT_EQ(RequestRecords(),
              Expected("SEA", StateAfter("C:\\START\\PROG.EXE", 1, 9, 2), {"NOTIZ.TXT"}));
    EXPECT_EQ(ReadHost("START/PROG.EXE"), stub);
    struct stat copied {};
    ASSERT_EQ(::stat(Host("START/PROG.EXE").c_str(), &copied), 0);
    EXPECT_TRUE(copied.st_mode & S_IXUSR) << "the copy is a program the user can run";
    std::uint32_t stubTime = 0;
    std::uint32_t copyTime = 0;
    ASSERT_EQ(dos::GetFileTime("C:\\PROG\\XSTUB.OVL", stubTime), dos::errNone);
    ASSERT_EQ(dos::GetFileTime("C:\\START\\PROG.EXE", copyTime), dos::errNone);
    EXPECT_EQ(copyTime, stubTime);
}

// The archive is never among the files packed into it: add, freshen, update leave it out of
// the work list and the counters; a self-extracting archive whose name is a marked file is
// refused before the stub is copied over that file.
TEST_F(ShellArchiveCommands, TheArchiveIsNeverInItsOwnWorkList) {
    MakeFile("PROG/XSTUB.OVL", "stub");
    MakeFile("START/PROG.EXE", "the user's program");
    const std::string briefe = ReadHost("START/BRIEFE.HBX");
    struct Case {
        const char* keys;     // F9: BRIEFE.HBX, NOTIZ.TXT and PROG.EXE
        const char* message;  // empty: the request is written
        const char* word;
    };
    const Case cases[] = {
        {R"(F9 F2 "BRIEFE" Enter)", "", "add"},
        {R"(F9 F3 "C:\\START\\..\\START\\BRIEFE.HBX" Enter)", "", "freshen"},
        {R"(F9 F4 "BRIEFE" Enter)", "", "update"},
        {R"(Down Space F2 "BRIEFE" Enter Enter Alt-Q)", "Es wurde keine Datei selektiert", ""},
        {R"(F9 Alt-F3 "PROG" Enter Enter Alt-Q)", "PROG.EXE gehört zu den", ""},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens = RunShell(c.keys);
        const formats::Request written = LastRequest();
        if (*c.message != 0) {
            EXPECT_THAT(screens, Contains(HasSubstr(c.message))) << c.keys;
            EXPECT_EQ(written.word, "quit") << c.keys;
        } else {
            EXPECT_EQ(written.word, c.word) << c.keys;
            EXPECT_EQ(written.archivePath, "C:\\START\\BRIEFE.HBX") << c.keys;
            EXPECT_EQ(written.workList, (std::vector<std::string>{"NOTIZ.TXT", "PROG.EXE"}))
                << c.keys;
            EXPECT_EQ(written.numbers.selectedCount, 2) << c.keys;
            EXPECT_EQ(written.numbers.selectedBytes, 9u + 18u) << c.keys;
        }
    }
    EXPECT_EQ(ReadHost("START/PROG.EXE"), "the user's program");
    EXPECT_EQ(ReadHost("START/BRIEFE.HBX"), briefe);
}

TEST_F(ShellArchiveCommands, ExtractMarkedEntriesOfTheOpenArchive) {
    MakeDir("ZIEL");
    // Mark BRIEF and NOTIZ; the password dialog follows since BILD has a password.
    const std::vector<std::string> screens =
        RunShell(std::string(kOpen) + R"(Space End Space F6 "C:\\ZIEL" Enter "geheim" Enter)");
    EXPECT_THAT(screens, Contains(HasSubstr("Wohin sollen die Dateien")));
    EXPECT_THAT(ScreenWith(screens, "******"), HasSubstr("Passwort setzen"));
    const ShellState state = StateAfter("C:\\START\\BRIEFE.HBX", 2, 610, 0)
                                 .Target("C:\\ZIEL")
                                 .Password("geheim")
                                 .ArchiveFocus(3)
                                 .ArchiveOpen();
    EXPECT_EQ(RequestRecords(), Expected("extract", state, {OffsetRecord(0), OffsetRecord(3)}));
}

TEST_F(ShellArchiveCommands, TargetDirectoryStep) {
    // A directory that is not there asks again; a blank is the current directory. Esc in the
    // password dialog that follows does not stop the command.
    const std::vector<std::string> screens =
        RunShell(std::string(kOpen) + R"(Space F7 "C:\\FEHLT" Enter Enter " " Enter Esc)");
    const auto shows = [](const char* text) {
        return [text](const std::string& screen) { return Shows(screen, text); };
    };
    const auto error = std::find_if(screens.begin(), screens.end(), shows("nicht gefunden"));
    ASSERT_NE(error, screens.end());
    // The dialog comes back with the text typed, not the old target.
    const auto again = std::find_if(error + 1, screens.end(), shows("Wohin sollen die Dateien"));
    ASSERT_NE(again, screens.end());
    EXPECT_THAT(*again, HasSubstr("C:\\FEHLT"));
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "extractpath");
    EXPECT_EQ(written.targetDir, "C:\\START");
    EXPECT_EQ(written.workList, std::vector<std::string>{OffsetRecord(0)});
    std::string current;
    ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::errNone);
    EXPECT_EQ(current, "C:\\START");
}

TEST_F(ShellArchiveCommands, TestNeedsMarkedEntries) {
    const std::vector<std::string> screens = RunShell(std::string(kOpen) + "Alt-F6 Enter Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr("Es wurde keine Datei selektiert")));
    EXPECT_EQ(LastRequest().word, "quit");
}

TEST_F(ShellArchiveCommands, WholeArchiveFromTheDirectoryWindow) {
    // Every entry but the skipped and the continuation one; the count is of every header.
    RunShell("Down Alt-F6 Esc");
    const ShellState state = StateAfter("C:\\START\\BRIEFE.HBX", 5, 11887, 1);
    EXPECT_EQ(RequestRecords(),
              Expected("test", state, {OffsetRecord(0), OffsetRecord(1), OffsetRecord(3)}));
}

TEST_F(ShellArchiveCommands, WholeArchiveRefusals) {
    MakeFile("START/NEU.HBX", TestArchive({}, 0x23).bytes());
    TestArchive damaged;
    damaged.Add({.name = "A.TXT", .fileSize = 3, .compressed = 3});
    std::string truncated = damaged.bytes();
    truncated.pop_back();
    MakeFile("START/KAPUTT.HBX", truncated);
    struct Case {
        const char* keys;  // lines: SUB, BRIEFE.HBX, KAPUTT.HBX, NEU.HBX, NOTIZ.TXT
        const char* message;
    };
    const Case cases[] = {
        {"F6", "         SUB ist kein HB-Archiv"},
        {"Down Down F6 Enter", "Struktur von   KAPUTT.HBX ist"},
        {"Down Down Down Alt-F6", "HBX 2.3 oder höher wird benötigt"},
        {"Down Down Down F8", "HBX 2.3 oder höher wird benötigt"},
        {"Down F8", "Dies ist nicht die erste Datei"},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens = RunShell(std::string(c.keys) + " Enter Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr(c.message))) << c.keys;
        EXPECT_EQ(LastRequest().word, "quit") << c.keys;
    }
}

TEST_F(ShellArchiveCommands, ExtractMultiVolumeArchive) {
    TestArchive first;
    first.SetCounts(2, 12345);
    first.Add(
        {.name = "GROSS.DAT", .fileSize = 12000, .compressed = 100, .flags = formats::efContinues});
    MakeFile("START/BRIEFE.HBX", first.bytes());
    RunShell(R"(Down F8 "C:\\START\\SUB" Enter)");
    const ShellState state =
        StateAfter("C:\\START\\BRIEFE.HBX", 2, 12345, 1).Target("C:\\START\\SUB");
    EXPECT_EQ(RequestRecords(), Expected("extractmva", state, {}));
}

}  // namespace
}  // namespace shell::testing
