// The shell as the user sees it: headless runs of TShellApp on a temporary drive C:.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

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

// Fixture for whole runs of the shell. Tests prepare the disk, the request file or HBX.CFG, pass a
// key script to RunShell, then check the returned screens and the request the shell wrote on
// quitting.
class ShellApp : public ShellMachine {
protected:
    // The base class sets up the machine first, since the files are made on its drive. The sizes
    // matter to the marking tests: BRIEF.TXT has 14 bytes and BILD.PCX 1500, together 1514, while
    // the three files below SUB have 4 + 2 + 6 = 12.
    void SetUp() override {
        ShellMachine::SetUp();
        MakeDir("START/SUB");
        MakeDir("START/SUB/DEEPER");
        MakeFile("START/BRIEF.TXT", "Lieber Leser\r\n");
        MakeFile("START/BILD.PCX", std::string(1500, 'x'), 1999, 12, 31, 23, 59, 58);
        MakeFile("START/ARC.&&&", "work file");
        MakeFile("START/SUB/A.TXT", "aaaa");
        MakeFile("START/SUB/B.DOC", "bb");
        MakeFile("START/SUB/DEEPER/C.TXT", "cccccc");
        MakeFile("PROG/HBX.HLP", "Hilfe zur Shell\r\n\r\nF1 zeigt diese Hilfe.\r\n");
    }

    // Without a readable request file this returns a default Request instead of failing, so a test
    // that must tell the two apart checks a field such as word, or reads the file itself.
    formats::Request LastRequest() {
        return ReadRequestFile(Paths().RequestFile()).value_or(formats::Request{});
    }
};

TEST_F(ShellApp, StartScreen) {
    const std::vector<std::string> screens = RunShell("Alt-Q");
    ASSERT_FALSE(screens.empty());
    ExpectGolden("start_screen", screens.front());
    EXPECT_THAT(screens.front(), Not(HasSubstr("ARC"))) << "work files are never listed";
}

// The window's colour entries: path line and header 3, counter line 5, list 6 and 7.
TEST_F(ShellApp, StartScreenColours) { ExpectStartColoursGolden("start_screen_attributes"); }

TEST_F(ShellApp, Menus) {
    // screens[0] is the start screen and each key adds one: F10 gives screens[1], Down opens the
    // first menu in screens[2], and the five Rights bring the other menus up to screens[7]. That
    // is why at least eight screens are required.
    const std::vector<std::string> screens =
        RunShell("F10 Down Right Right Right Right Right Esc Esc Alt-Q");
    const char* names[] = {"menu_datei",     "menu_archiv",   "menu_selektiere",
                           "menu_kommentar", "menu_optionen", "menu_drucken"};
    ASSERT_GE(screens.size(), 8u);
    // F10 highlights the first title: the status line shows the hint of its context.
    EXPECT_THAT(screens[1], HasSubstr("Bearbeiten aller selektierten Dateien im Verzeichnis"));
    for (int menu = 0; menu < 6; ++menu) ExpectGolden(names[menu], screens[2 + menu]);
}

TEST_F(ShellApp, TwoColumnsFromTheConfiguration) {
    // Saved before the run because the shell reads its configuration at the start. There is no
    // request file yet that would take precedence over it.
    const ShellState saved = ShellStateBuilder("C:\\START").TwoColumns(kDirTwoColumns);
    SaveConfig(Paths().ConfigFile(), saved);
    const std::vector<std::string> screens = RunShell("Alt-Q");
    ASSERT_FALSE(screens.empty());
    ExpectGolden("dir_two_columns", screens.front());
}

TEST_F(ShellApp, MarkingCountsFilesAndWholeDirectories) {
    // Lines: SUB, then the files as DOS returns them. Marking SUB counts A.TXT, B.DOC and
    // DEEPER\C.TXT below it.
    const std::vector<std::string> screens = RunShell("Space Alt-Q");
    // screens[1] is the screen after Space. The same totals must then appear in the request
    // written on quitting.
    ASSERT_GE(screens.size(), 2u);
    EXPECT_THAT(screens[1], HasSubstr("selektierte Dateien: 3            selektierte Bytes: 12"));
    EXPECT_EQ(LastRequest().numbers.selectedCount, 3);
    EXPECT_EQ(LastRequest().numbers.selectedBytes, 12u);
}

TEST_F(ShellApp, MarkingFilesWithSpaceAndEnter) {
    // Enter marks and moves on; Space marks the highlighted line; Space again unmarks it.
    const std::vector<std::string> screens = RunShell("Down Enter Space Space Space Alt-Q");
    const std::string twoMarked = ScreenWith(screens, "selektierte Dateien: 2 ");
    ASSERT_FALSE(twoMarked.empty());
    // One line break for each of the 25 screen rows.
    EXPECT_EQ(std::count(twoMarked.begin(), twoMarked.end(), '\n'), 25);
    EXPECT_THAT(twoMarked, HasSubstr("selektierte Bytes: 1514"));
    EXPECT_EQ(LastRequest().numbers.selectedCount, 2);
    EXPECT_EQ(LastRequest().numbers.dirFocus, 2);
}

TEST_F(ShellApp, MarkingCommands) {
    // The list: SUB (three files, 12 bytes below it), BILD.PCX (1500), BRIEF.TXT (14).
    struct Case {
        const char* keys;
        std::uint16_t count;
        std::uint32_t bytes;
    };
    // F9 marks only the files, 1500 + 14, while Shift-F9 also takes SUB, giving 2 + 3 = 5 files
    // and 1514 + 12 = 1526 bytes. Shift-F5 marks from the highlighted line to the end, that line
    // included: from BILD.PCX that is both files, from the last line just BRIEF.TXT. Shift-F6
    // marks the lines above the highlighted one and leaves that line out, so on the first line it
    // marks nothing.
    const Case cases[] = {
        {"F9", 2, 1514},           {"Shift-F9", 5, 1526},
        {"Shift-F9 Alt-F9", 0, 0}, {"Down Shift-F5", 2, 1514},
        {"Down Shift-F6", 3, 12},  {"Shift-F6", 0, 0},
        {"End Shift-F5", 1, 14},   {"End Enter", 1, 14},
    };
    for (const Case& c : cases) {
        // Several runs share one test, so the headless console has to be reset before each new key
        // script.
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());  // each case starts afresh
        RunShell(std::string(c.keys) + " Alt-Q");
        const formats::Request written = LastRequest();
        EXPECT_EQ(written.numbers.selectedCount, c.count) << c.keys;
        EXPECT_EQ(written.numbers.selectedBytes, c.bytes) << c.keys;
    }
}

TEST_F(ShellApp, MarkingTodaysFiles) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    // std::tm counts years from 1900 and months from 0, hence the two corrections. Only this file
    // carries today's date, so the expected result is one file of 3 bytes.
    MakeFile("START/HEUTE.TXT", "neu", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    RunShell("Shift-F4 Alt-Q");
    EXPECT_EQ(LastRequest().numbers.selectedCount, 1);
    EXPECT_EQ(LastRequest().numbers.selectedBytes, 3u);
}

// Host names are UTF-8; the list shows them as the DOS names they are in code page 437.
TEST_F(ShellApp, GermanHostNamesAreListedAsTheirDosNames) {
    MakeFile("START/SUB/Bücher.txt", "x");
    MakeFile("START/SUB/Größe.dat", "y");
    // Gray+ enters SUB, the only place where DEEPER is listed, so this text picks the right
    // screen. Names are padded to eight columns before the extension: "GRÖßE" has five letters, so
    // three blanks and the separator follow. The ß stays as it is while ö becomes Ö.
    const std::string listing = ScreenWith(RunShell("Gray+ Alt-Q"), "DEEPER");
    EXPECT_THAT(listing, HasSubstr("  BÜCHER   TXT"));
    EXPECT_THAT(listing, HasSubstr("  GRÖßE    DAT"));
}

TEST_F(ShellApp, IntoADirectoryAndBack) {
    const std::vector<std::string> screens = RunShell("Gray+ Gray- Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr("Pfad C:\\START\\SUB ")));
    EXPECT_THAT(ScreenWith(screens, "DEEPER"), HasSubstr("  A        TXT"));
    // Back in C:\START the directory just left is highlighted again.
    EXPECT_THAT(screens.back(), HasSubstr("Pfad C:\\START "));
    // SUB is the first line of the list, so its index is 0.
    EXPECT_EQ(LastRequest().numbers.dirFocus, 0);
    std::string current;
    // Drive 0 means the current drive. The shell moves the real DOS directory as it browses, so
    // the place it ended in can be read here after the run.
    ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::errNone);
    EXPECT_EQ(current, "C:\\START");
}

// Without a keypad: Ctrl+PgDn goes into the highlighted directory, Ctrl+PgUp and Backspace
// back up, each as grey + and grey - do; Enter still marks.
TEST_F(ShellApp, KeysOfAKeyboardWithoutAKeypad) {
    for (const char* back : {"Ctrl-PgUp", "Backspace"}) {
        dos::Erase(Paths().RequestFile());
        console::ResetHeadless();
        const std::vector<std::string> screens =
            RunShell(std::string("Ctrl-PgDn ") + back + " Enter Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr("Pfad C:\\START\\SUB "))) << back;
        EXPECT_THAT(screens.back(), HasSubstr("Pfad C:\\START ")) << back;
        EXPECT_EQ(LastRequest().numbers.dirFocus, 1) << back;  // SUB marked, the next line
        EXPECT_EQ(LastRequest().numbers.selectedCount, 3) << back;
    }
}

TEST_F(ShellApp, BackFromADeeperDirectoryHighlightsIt) {
    // A second directory beside DEEPER, so that its line number depends on the order in which DOS
    // returns the entries.
    MakeDir("START/SUB/AAA");
    ASSERT_EQ(dos::ChangeDirectory("C:\\START\\SUB\\DEEPER"), dos::errNone);
    RunShell("Gray- Alt-Q");
    // Works out the line number the way the list is built: directories come before files in DOS
    // order, so the index of DEEPER is the number of directories found before it. The entries "."
    // and ".." are not counted.
    std::uint16_t expected = 0;
    dos::SearchRec found;
    for (dos::Error e = dos::FindFirst("C:\\START\\SUB\\*.*", dos::faDirectory, found);
         e == dos::errNone && found.name != "DEEPER"; e = dos::FindNext(found)) {
        if (found.attr == dos::faDirectory && found.name[0] != '.') ++expected;
    }
    EXPECT_EQ(LastRequest().numbers.dirFocus, expected);
}

TEST_F(ShellApp, ChangeDirectoryDialog) {
    // The quoted part of the key script is text typed into the dialog's input line, and Enter
    // confirms it.
    const std::vector<std::string> screens = RunShell(R"(F5 "C:\\START\\SUB\\DEEPER" Enter Alt-Q)");
    EXPECT_THAT(screens, Contains(HasSubstr("Verzeichnis wechseln")));
    EXPECT_THAT(screens.back(), HasSubstr("Pfad C:\\START\\SUB\\DEEPER "));
    EXPECT_THAT(screens.back(), HasSubstr("  C        TXT"));
}

TEST_F(ShellApp, ChangeToAnotherDrive) {
    std::filesystem::create_directories(machine_.DiskDir('A') / "DISKDIR");
    const std::vector<std::string> screens = RunShell(R"(F5 "A:\\" Enter Alt-Q)");
    EXPECT_THAT(screens.back(), HasSubstr("Pfad A:\\ "));
    EXPECT_THAT(screens.back(), HasSubstr("DISKDIR      <DIR>"));
    // The change of drive outlasts the run, just as a change of directory does.
    EXPECT_EQ(dos::CurrentDrive(), 'A');
}

TEST_F(ShellApp, MessagesOfTheTreeCommands) {
    ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::errNone);
    // Gray- has no parent to go to here, so a message box opens; Enter closes it, and only then
    // can Alt-Q reach the shell.
    const std::vector<std::string> atRoot = RunShell("Gray- Enter Alt-Q");
    EXPECT_THAT(atRoot, Contains(HasSubstr("Du bist im Hauptverzeichnis")));

    ASSERT_EQ(dos::ChangeDirectory("C:\\START"), dos::errNone);
    console::ResetHeadless();
    // Down moves from SUB to a file, which Gray+ cannot enter.
    const std::vector<std::string> onAFile = RunShell("Down Gray+ Enter Alt-Q");
    EXPECT_THAT(onAFile, Contains(HasSubstr("ist kein Verzeichnis")));
}

TEST_F(ShellApp, QuitWritesTheStateAndARestartRestoresIt) {
    // Values chosen to differ from the first-start defaults, for example method 4 instead of 3, so
    // that a setting that was not restored shows up. DirFocus 1 is a valid line, as the mask
    // leaves SUB and BRIEF.TXT.
    const ShellState state = ShellStateBuilder("C:\\ZIEL")
                                 .FileMask("*.TXT")
                                 .Sort(1)
                                 .Method(4)
                                 .AskBeforeOverwrite(false)
                                 .DirFocus(1)
                                 .TwoColumns(kDirTwoColumns);
    WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "add", {"BRIEF.TXT"}));
    // HBX.CFG is not read while a request file exists.
    const ShellState other = ShellStateBuilder("C:\\").FileMask("*.PCX");
    SaveConfig(Paths().ConfigFile(), other);

    const std::vector<std::string> screens = RunShell("Alt-Q");
    ASSERT_FALSE(screens.empty());
    EXPECT_THAT(screens.front(), HasSubstr("BRIEF    TXT"));
    EXPECT_THAT(screens.front(), Not(HasSubstr("BILD")));
    // The column titles start a second time on the same row, which shows that the two-column list
    // was restored.
    EXPECT_THAT(screens.front(), HasSubstr(" T Name     Ext    Größe Attr   Datum    T Name"));

    const formats::Request written = LastRequest();
    // The word and work list of the old request are not carried over: "add" becomes "quit" and the
    // list is empty, while the settings stay.
    EXPECT_EQ(written.word, "quit");
    EXPECT_EQ(written.targetDir, "C:\\ZIEL");
    EXPECT_EQ(written.fileMask, "*.TXT");
    EXPECT_EQ(written.numbers.sortKey, 1);
    EXPECT_EQ(written.numbers.dirFocus, 1);
    EXPECT_EQ(written.numbers.twoColumnFlags, kDirTwoColumns);
    EXPECT_EQ(written.options.method, 4);
    EXPECT_FALSE(written.options.askOverwrite);
    EXPECT_TRUE(written.workList.empty());
}

TEST_F(ShellApp, FocusBeyondTheListHighlightsTheFirstLine) {
    // The list has only three lines, so 40 lies far beyond its end.
    const ShellState state = ShellStateBuilder("C:\\START").DirFocus(40);
    WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "quit", {}));
    RunShell("Alt-Q");
    EXPECT_EQ(LastRequest().numbers.dirFocus, 0);
}

// The lines count against the memory budget: a directory of more files than memory holds
// lists what fits and says so.
TEST_F(ShellApp, ListStopsWhereMemoryEnds) {
    constexpr int kFiles = 3000;
    // Names run from F10000 to F12999; starting at 10000 keeps them all six characters long and
    // within the DOS limit of eight.
    for (int i = 0; i < kFiles; ++i) MakeFile("START/SUB/F" + std::to_string(10000 + i), "");
    // The budget is global state. It is lowered only after the files exist and restored straight
    // after the run, before any expectation is checked.
    dos::SetMemoryBudget(200000);
    // PgDn until the last line (Ctrl+PgDn would enter the highlighted directory).
    std::string toTheEnd;
    // Counting 18 lines a page, 3000 / 18 + 1 = 167 presses cover 3006 lines, enough to reach the
    // end even of a full list.
    for (int page = 0; page < kFiles / 18 + 1; ++page) toTheEnd += "PgDn ";
    // Enter closes the memory message before the paging starts.
    const std::vector<std::string> screens = RunShell("Gray+ Enter " + toTheEnd + "Alt-Q");
    dos::SetMemoryBudget(dos::kDefaultMemoryBudget);
    EXPECT_THAT(screens, Contains(HasSubstr("Nicht genügend Speicher")));
    // With the last line highlighted, the focus tells how many lines fitted. The bounds are loose
    // on purpose: a good part of the list must be there, but not all 3000 files.
    const std::uint16_t last = LastRequest().numbers.dirFocus;
    EXPECT_GT(last, 100);
    EXPECT_LT(last, kFiles);
}

// A request file cut short (a full disk ended its writing) would end every start: the shell
// starts from HBX.CFG instead, and its next request is whole again.
TEST_F(ShellApp, ShortRequestFileStartsFromTheConfiguration) {
    // The two masks differ so that the screen reveals the source: *.TXT from HBX.CFG lists BRIEF,
    // *.PCX from the request file would list BILD.
    const ShellState saved = ShellStateBuilder("C:\\START").FileMask("*.TXT");
    SaveConfig(Paths().ConfigFile(), saved);
    const ShellState last = ShellStateBuilder("C:\\START").FileMask("*.PCX");
    WriteRequestFile(Paths().RequestFile(), MakeRequest(last, "add", {}));
    // Keeps only the first 400 bytes, five records of 80.
    std::filesystem::resize_file(Host("WORK/RQSTFHBX.&&&"), 80 * 5);
    const std::vector<std::string> screens = RunShell("Alt-Q");
    ASSERT_FALSE(screens.empty());
    EXPECT_THAT(screens.front(), HasSubstr("  BRIEF    TXT"));
    EXPECT_THAT(screens.front(), Not(HasSubstr("  BILD     PCX")));
    // Read directly instead of through LastRequest, whose default value would hide a file that is
    // still unreadable.
    const std::optional<formats::Request> written = ReadRequestFile(Paths().RequestFile());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->word, "quit");
    EXPECT_EQ(written->fileMask, "*.TXT");
}

// Neither a request file nor HBX.CFG exists here, so these are the built-in values. The target
// directory is the one the shell was started in.
TEST_F(ShellApp, FirstStartDefaults) {
    RunShell("Alt-Q");
    const formats::Request written = LastRequest();
    EXPECT_EQ(written.options.method, 3);
    EXPECT_TRUE(written.options.askOverwrite);
    EXPECT_FALSE(written.options.deleteAfter);
    EXPECT_FALSE(written.options.archiveWindowOpen);
    EXPECT_EQ(written.numbers.twoColumnFlags, 0);
    EXPECT_EQ(written.fileMask, "*.*");
    EXPECT_EQ(written.targetDir, "C:\\START");
}

TEST_F(ShellApp, HelpWindowAndEsc) {
    const std::vector<std::string> screens = RunShell("F1 Esc Esc Alt-Q");
    const std::string help = ScreenWith(screens, "F1 zeigt diese Hilfe.");
    ASSERT_FALSE(help.empty());
    EXPECT_THAT(help, HasSubstr("C:\\PROG\\HBX.HLP"));
    EXPECT_THAT(help, HasSubstr("ESC Schließen"));
    // Esc closed it; the second Esc closes nothing.
    EXPECT_THAT(screens.back(), HasSubstr("Verzeichnisinhalt"));
    EXPECT_THAT(screens.back(), HasSubstr("F1 Hilfe"));
}

TEST_F(ShellApp, MissingHelpFile) {
    // SetUp made this file, so it has to go before the run.
    ASSERT_EQ(dos::Erase("C:\\PROG\\HBX.HLP"), dos::errNone);
    const std::vector<std::string> screens = RunShell("F1 Enter Alt-Q");
    // The message is checked in pieces, so that it does not matter where the box breaks its lines.
    const std::string box = ScreenWith(screens, "Kann Datei");
    EXPECT_THAT(box, HasSubstr("HBX.HLP"));
    EXPECT_THAT(box, HasSubstr("nicht"));
    EXPECT_THAT(box, HasSubstr("öffnen."));
    EXPECT_EQ(LastRequest().word, "quit");
}

TEST_F(ShellApp, HelpFileTooLargeForTheHeapOpensNothing) {
    MakeFile("PROG/HBX.HLP", std::string(200000, 'x'));
    const std::vector<std::string> screens = RunShell("F1 Alt-Q");
    // Checked on every screen: neither a help window titled with the file name nor a message
    // naming it may appear at any time.
    EXPECT_THAT(screens, Each(Not(HasSubstr("HBX.HLP"))));
    EXPECT_EQ(LastRequest().word, "quit");
}

TEST_F(ShellApp, SaveConfigFromTheOptionsMenu) {
    const ShellState state = ShellStateBuilder("C:\\START").Method(0).Sort(5, 1).Password("geheim");
    WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "quit", {}));
    // "Sp~e~ichern" has a hot key of its own: "p" is "~P~referenzen".
    for (const char* keys : {"Alt-O Down Down Down Down Enter Alt-Q", "Alt-O e Alt-Q"}) {
        // Removed before each pass, so that the hot key cannot pass on the file that the menu keys
        // saved.
        std::filesystem::remove(Host("PROG/HBX.CFG"));
        console::ResetHeadless();
        RunShell(keys);
        const std::string bytes = ReadHost("PROG/HBX.CFG");
        // Four records of 80 bytes, each a length byte followed by its text. The first has length
        // 0x14 = 20, four numbers right-aligned in five columns, among them the sort values 5 and
        // 1.
        ASSERT_EQ(bytes.size(), 4u * 80) << keys;
        EXPECT_EQ(bytes.substr(0, 21), std::string("\x14    0    5    1    0"));
        EXPECT_EQ(bytes.substr(80, 6), std::string("\x05s   q"));
        EXPECT_EQ(bytes[160], '\0');  // the password is never saved
        // The fourth record starts at 3 * 80 = 240 and holds the file mask, three characters long.
        EXPECT_EQ(bytes.substr(240, 4), std::string("\x03*.*"));
    }
}

TEST(ShellInvocation, NeedsFourArgumentsAndTheToken) {
    // The cases keep pointers into this string, so it must outlive them.
    const std::string token(formats::kInvocationToken);
    struct Case {
        std::vector<const char*> argv;
        bool valid;
    };
    // The program name counts in argc, so the valid call has five elements. The others have one
    // too few, one too many, a wrong token, or the program name alone.
    const Case cases[] = {
        {{"hbx", "C:\\", "C:\\W\\", "C:\\P\\", token.c_str()}, true},
        {{"hbx", "C:\\", "C:\\W\\", "C:\\P\\"}, false},
        {{"hbx", "C:\\", "C:\\W\\", "C:\\P\\", token.c_str(), "x"}, false},
        {{"hbx", "C:\\", "C:\\W\\", "C:\\P\\", "HBXX"}, false},
        {{"hbx"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidInvocation(static_cast<int>(c.argv.size()), c.argv.data()), c.valid)
            << c.argv.size() << " arguments";
    }
}

}  // namespace
}  // namespace shell::testing
