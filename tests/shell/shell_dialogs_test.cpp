// The dialogs of the marking, sort and preference commands, headless: each dialog as the user
// sees it (cells and colours), and what it does in the directory window and in the archive
// window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "archive_fixture.h"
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

// The packed date of a day, as the archive's entries carry it.
std::uint32_t PackedDate(int year, int month, int day) {
    return static_cast<std::uint32_t>(((year - 1980) << 25) | (month << 21) | (day << 16));
}

// C:\START holds a file of each size 2^n, so that the selected bytes tell which were marked:
//   SUB\       X.C 256 (a marked SUB counts it)
//   A.C 1 (01/01/94), B.C 2 (31/12/93), A.CC 4 (02/01/94), A.CPP 8, README 16 (15/06/95),
//   README.TXT 32, ABC.TXT 64, ABCD.TXT 128 (the last four 01/02/96)
// and BRIEFE.HBX, of size 0 in no test that counts bytes (its size is 1 byte: 512).
class ShellDialogs : public ShellMachine {
protected:
    void SetUp() override {
        ShellMachine::SetUp();
        MakeDir("START/SUB");
        MakeFile("START/SUB/X.C", std::string(256, 'x'));
        const struct {
            const char* name;
            std::size_t size;
            int year, month, day;
        } files[] = {
            {"A.C", 1, 1994, 1, 1},      {"B.C", 2, 1993, 12, 31},
            {"A.CC", 4, 1994, 1, 2},     {"A.CPP", 8, 1996, 2, 1},
            {"README", 16, 1995, 6, 15}, {"README.TXT", 32, 1996, 2, 1},
            {"ABC.TXT", 64, 1996, 2, 1}, {"ABCD.TXT", 128, 1996, 2, 1},
        };
        for (const auto& f : files) {
            MakeFile(std::string("START/") + f.name, std::string(f.size, 'f'), f.year, f.month,
                     f.day);
        }
    }

    formats::Request LastRequest() {
        return ReadRequestFile(Paths().RequestFile()).value_or(formats::Request{});
    }

    // Runs the keys from a fresh start; returns the selected bytes the quit wrote and checks
    // that the window's counter shows the selected count.
    std::uint32_t SelectedBytes(const std::string& keys) {
        console::ResetHeadless();
        WriteRequestFile(Paths().RequestFile(), MakeRequest(StartState(), "quit", {}));
        const std::vector<std::string> screens = RunShell(keys + " Alt-Q");
        const formats::Request written = LastRequest();
        const std::string counter =
            "selektierte Dateien: " + std::to_string(written.numbers.selectedCount) + " ";
        EXPECT_THAT(screens.back(), HasSubstr(counter)) << keys;
        return written.numbers.selectedBytes;
    }

    // The state each run starts from: a first start in C:\START.
    virtual ShellState StartState() const { return ShellStateBuilder("C:\\START"); }

    // The first screen (with colours) that shows `title`.
    ShellScreen DialogScreen(const std::string& keys, const std::string& title) {
        for (const ShellScreen& screen : RunShellWithColours(keys)) {
            if (Shows(screen.text, title)) return screen;
        }
        ADD_FAILURE() << "no screen shows " << title;
        return {};
    }
};

// "Alt-S" opens "Selektiere" on its first item; the date items are the 7th to 9th.
constexpr char kFromTo[] = "Alt-S Down Down Down Down Down Down Enter";
constexpr char kBefore[] = "Alt-S Down Down Down Down Down Down Down Enter";
constexpr char kAfter[] = "Alt-S Down Down Down Down Down Down Down Down Enter";

TEST_F(ShellDialogs, EveryDialogAsItShows) {
    const ShellState state = ShellStateBuilder("C:\\START").Password("geheim");
    struct Case {
        const char* golden;
        std::string keys;
        const char* title;
    };
    const Case cases[] = {
        {"dialog_wildcard", "Ctrl-F9 \"A?C.*\"", "Selektieren per Wildcard"},
        {"dialog_from_to", std::string(kFromTo) + " \"01/01/94\"", "Selektieren von ... bis"},
        {"dialog_before", kBefore, "Selektieren vor ..."},
        {"dialog_after", kAfter, "Selektieren nach ..."},
        {"dialog_password", "Alt-O w", "Passwort setzen"},
        {"dialog_file_mask", "Ctrl-F2", "Dateimaske setzen"},
        {"dialog_target", "Down Space Alt-F4", "Wohin sollen die Dateien"},
        {"dialog_sort", "Alt-O s", "═ Sortieren ═"},
        {"dialog_preferences", "Alt-O p", "═ Preferenzen ═"},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "quit", {}));
        const ShellScreen screen = DialogScreen(c.keys + " Esc Alt-Q", c.title);
        ExpectGolden(c.golden, screen.text);
        ExpectGolden(std::string(c.golden) + "_attributes", screen.attributes);
    }
}

TEST_F(ShellDialogs, MarkingInTheDirectoryWindow) {
    struct Case {
        std::string keys;
        std::uint32_t bytes;
    };
    const Case cases[] = {
        {R"(Ctrl-F9 "*.C" Enter)", 1 + 2},
        {R"(Ctrl-F9 "*" Enter)", 16 + 256},  // README and the directory SUB
        {R"(Ctrl-F9 "A?C.*" Enter)", 64},
        {R"(Ctrl-F9 "a?c.*" Enter)", 64},
        {R"(Ctrl-F9 "SUB\\*.C" Enter)", 1 + 2},  // the directory part is ignored
        {R"(Ctrl-F9 "*.*" Enter)", 511 + 512},
        {R"(Ctrl-F9 "*.*" Esc)", 0},
        {R"(Ctrl-F9 "*.C" Enter Ctrl-F9 "*.CC" Enter)", 1 + 2 + 4},  // marks are only added
        {std::string(kBefore) + R"( "01/01/94" Enter)", 1 + 2},      // that day included
        {std::string(kAfter) + R"( "02/01/94" Enter)", 4 + 8 + 16 + 32 + 64 + 128 + 512},
        {std::string(kFromTo) + R"( "31/12/93" Tab "1/1/94" Enter)", 1 + 2},
        {std::string(kFromTo) + " Enter", 0},  // "  /  /  " marks nothing
        {std::string(kBefore) + " Enter", 0},
        {std::string(kAfter) + " Enter", 0},
    };
    MakeFile("START/BRIEFE.HBX", std::string(512, 'h'), 1997, 1, 1);
    for (const Case& c : cases) EXPECT_EQ(SelectedBytes(c.keys), c.bytes) << c.keys;
}

// An empty directory opens no dialog and marks nothing.
TEST_F(ShellDialogs, NothingOnAnEmptyList) {
    MakeDir("LEER");
    ASSERT_EQ(dos::ChangeDirectory("C:\\LEER"), dos::errNone);
    const std::vector<std::string> screens =
        RunShell(std::string("Ctrl-F9 ") + kBefore + " F9 Shift-F5 Alt-Q");
    EXPECT_THAT(screens, Each(Not(HasSubstr("Selektieren"))));
    EXPECT_EQ(LastRequest().numbers.selectedCount, 0);
}

// The archive: entries of sizes 2^n as in the directory, TEIL.DAT a continuation entry.
class ShellArchiveDialogs : public ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        TestArchive archive;
        const struct {
            const char* name;
            std::int32_t size;
            std::uint32_t date;
            std::uint8_t flags;
        } entries[] = {
            {"A.C", 1, PackedDate(1994, 1, 1), 0},
            {"B.C", 2, PackedDate(1993, 12, 31), 0},
            {"TEIL.C", 4, PackedDate(1993, 6, 1), formats::efContinuation},
            {"ABC.TXT", 8, PackedDate(1996, 2, 1), 0},
            {"README", 16, PackedDate(1996, 2, 1), 0},
        };
        for (const auto& e : entries) {
            archive.Add({.name = e.name,
                         .fileSize = e.size,
                         .compressed = 1,
                         .flags = e.flags,
                         .dateTime = e.date});
        }
        MakeFile("START/ARCHIV.HBX", archive.bytes());
    }

    // Each run starts with the archive window open on ARCHIV.HBX.
    ShellState StartState() const override {
        return ShellStateBuilder("C:\\START").Archive("C:\\START\\ARCHIV.HBX").ArchiveOpen();
    }
};

TEST_F(ShellArchiveDialogs, MarkingInTheArchiveWindow) {
    struct Case {
        std::string keys;
        std::uint32_t bytes;
    };
    const Case cases[] = {
        {R"(Ctrl-F9 "*.C" Enter)", 1 + 2},  // not TEIL.C: a continuation entry
        {R"(Ctrl-F9 "*" Enter)", 16},
        {R"(Ctrl-F9 "A?C.*" Enter)", 8},
        {std::string(kBefore) + R"( "01/01/94" Enter)", 1 + 2 + 4},  // TEIL.C by its date
        {std::string(kAfter) + R"( "01/01/94" Enter)", 1 + 8 + 16},
        {std::string(kFromTo) + R"( "01/06/93" Tab "31/12/93" Enter)", 2 + 4},
        {std::string(kFromTo) + " Enter", 0},
        {"Shift-F6", 0},       // above the first line: nothing
        {"End Shift-F5", 16},  // the last line only
        {"Down Shift-F5", 2 + 4 + 8 + 16},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectedBytes(c.keys), c.bytes) << c.keys;
}

// ---- Sort, preferences, password, file mask ----------------------------------------------

// Sortieren: "Original Größe" (the fourth key) and "Rückwärts", OK.
constexpr char kSortBySizeDescending[] = "Alt-O s Down Down Down Tab Down Enter";

TEST_F(ShellDialogs, SortReadsTheDirectoryAgain) {
    const std::vector<std::string> screens =
        RunShell(std::string(kSortBySizeDescending) + " Alt-Q");
    const std::string& sorted = screens.back();
    const std::size_t abcd = sorted.find("ABCD     TXT      128");
    const std::size_t readme = sorted.find("README   TXT       32");
    const std::size_t ac = sorted.find("A        C          1");
    EXPECT_TRUE(abcd < readme && readme < ac) << sorted;
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.numbers.sortKey, 3);
    EXPECT_EQ(written.numbers.sortDescending, 1);

    console::ResetHeadless();
    RunShell("Alt-O s Down Tab Down Esc Alt-Q");  // Cancel changes nothing
    EXPECT_EQ(LastRequest().numbers.sortKey, 3);
}

TEST_F(ShellArchiveDialogs, SortReadsTheArchiveListAgain) {
    WriteRequestFile(Paths().RequestFile(), MakeRequest(StartState(), "quit", {}));
    const std::vector<std::string> screens =
        RunShell(std::string(kSortBySizeDescending) + " Alt-Q");
    const std::string& sorted = screens.back();
    const std::size_t readme = sorted.find("README              16");
    const std::size_t ac = sorted.find("A        C            1");
    EXPECT_TRUE(readme < ac) << sorted;
    EXPECT_THAT(sorted, HasSubstr("Archivinhalt"));
}

// Preferenzen: Max (one below Normal), then "Verzeichnisfenster" of "2 spaltig", OK. The
// layout changed: the shell asks for "reset" and comes back in two columns, the archive
// window open again. Saved and started afresh, it keeps both.
TEST_F(ShellArchiveDialogs, PreferencesRestartTheShellInTheNewLayout) {
    WriteRequestFile(Paths().RequestFile(), MakeRequest(StartState(), "quit", {}));
    RunShell("Alt-O p Down Tab Tab Tab Space Enter");
    formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "reset");
    EXPECT_EQ(written.numbers.twoColumnFlags, kDirTwoColumns);
    EXPECT_EQ(written.options.method, 4);
    EXPECT_TRUE(written.options.archiveWindowOpen);

    console::ResetHeadless();
    // Speichern, the fifth item of "Optionen"; Shift-Ins closes the archive window.
    std::vector<std::string> screens = RunShell("Alt-O Down Down Down Down Enter Shift-Ins Alt-Q");
    ASSERT_FALSE(screens.empty());
    EXPECT_THAT(screens.front(), HasSubstr("Archivinhalt"));
    EXPECT_THAT(screens.back(), HasSubstr(" T Name     Ext    Größe Attr   Datum    T Name"));

    // A first start (no request file) reads HBX.CFG: two columns, and F2 asks for Max.
    console::ResetHeadless();
    dos::Erase(Paths().RequestFile());
    screens = RunShell(R"(End Space F2 "NEU" Enter)");
    EXPECT_THAT(screens.front(), HasSubstr(" T Name     Ext    Größe Attr   Datum    T Name"));
    written = LastRequest();
    EXPECT_EQ(written.word, "add");
    EXPECT_EQ(written.options.method, 4);
}

// A change of the method alone does not restart the shell; hidden and system files are
// listed from the next reading on (the search attribute follows the flag).
TEST_F(ShellDialogs, PreferencesWithoutALayoutChange) {
    RunShell("Alt-O p Up Tab Tab Space Enter Alt-Q");
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "quit");
    EXPECT_EQ(written.options.method, 2);
    EXPECT_EQ(written.numbers.fileTypeFlags, kIncludeHiddenSystem);

    console::ResetHeadless();
    RunShell("Alt-O p Down Esc Alt-Q");  // Cancel changes nothing
    EXPECT_EQ(LastRequest().options.method, 2);
}

// The "quit" request, which no engine run follows and no launcher may clean up, holds no
// password; the request file is the user's alone (0600), also where one of mode 0644 was.
TEST_F(ShellDialogs, QuitKeepsNoPassword) {
    const std::string host = Host("WORK/RQSTFHBX.&&&");
    testkit::WriteHostFile(host, "");
    ASSERT_EQ(::chmod(host.c_str(), 0644), 0);
    RunShell(R"(Alt-O w "geheim" Enter Alt-Q)");
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.word, "quit");
    EXPECT_EQ(written.password, "");
    struct stat file {};
    ASSERT_EQ(::stat(host.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(ShellDialogs, PasswordAndFileMask) {
    struct Case {
        std::string keys;
        const char* password;
        const char* mask;
    };
    const Case cases[] = {
        {R"(Alt-O w "geheim" Enter)", "geheim", "*.*"},
        {R"(Alt-O w " rest" Enter)", "", "*.*"},  // a leading blank empties it
        {R"(Alt-O w "geheim" Esc)", "", "*.*"},
        {R"(Ctrl-F2 "*.TXT" Enter)", "", "*.TXT"},
        {R"(Ctrl-F2 " x" Enter)", "", "*.*"},
    };
    // The request of a packing command carries them to the engine.
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens = RunShell(c.keys + R"( End Space F2 "NEU" Enter)");
        const formats::Request written = LastRequest();
        EXPECT_EQ(written.word, "add") << c.keys;
        EXPECT_EQ(written.password, c.password) << c.keys;
        EXPECT_EQ(written.fileMask, c.mask) << c.keys;
    }
    // A directory part typed with the mask is dropped: the window lists its own directory.
    console::ResetHeadless();
    RunShell(R"(Ctrl-F2 "SUB\\*.C" Enter Alt-Q)");
    EXPECT_EQ(LastRequest().fileMask, "*.C");
    // So is one restored from the request file: SUB's X.C is not listed under C:\START.
    WriteRequestFile(Paths().RequestFile(),
                     MakeRequest(ShellStateBuilder("C:\\START").FileMask("SUB\\*.C"), "quit", {}));
    console::ResetHeadless();
    EXPECT_THAT(RunShell("Alt-Q").back(), Not(HasSubstr("X        C")));

    // The mask takes effect at once: only the .TXT files are listed (and the directory).
    console::ResetHeadless();
    const std::vector<std::string> screens = RunShell(R"(Ctrl-F2 "*.TXT" Enter Alt-Q)");
    EXPECT_THAT(screens.back(), HasSubstr("ABCD     TXT"));
    EXPECT_THAT(screens.back(), HasSubstr("SUB          <DIR>"));
    EXPECT_THAT(screens.back(), Not(HasSubstr("A        CPP")));
}

}  // namespace
}  // namespace shell::testing
