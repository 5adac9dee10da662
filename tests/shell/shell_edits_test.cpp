// The archive edits of the shell, headless, byte for byte: deleting marked entries, entry and
// archive comments through COMMENT.&&&, the comment file, and printing to a file.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "archive_fixture.h"
#include "common/io_errors.h"
#include "common/screen.h"
#include "formats/request_file.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "shell/shell_files.h"
#include "shell_machine.h"
#include "shell_state_builder.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

// The line of `screen` that shows `text`.
std::string LineWith(const std::string& screen, const std::string& text) {
    const std::size_t at = screen.find(text);
    if (at == std::string::npos) return {};
    const std::size_t start = screen.rfind('\n', at) + 1;
    return screen.substr(start, screen.find('\n', at) - start);
}

// One entry of the test archives: its bytes and where it starts.
struct Built {
    std::string bytes;
    std::uint32_t offset = 0;
};

// An archive of `entries` with `comment`, remembering each entry's bytes.
struct BuiltArchive {
    std::string head;  // header and archive comment
    std::vector<Built> entries;

    std::string bytes() const {
        std::string all = head;
        for (const Built& entry : entries) all += entry.bytes;
        return all;
    }
};

BuiltArchive Build(const std::string& comment, const std::vector<TestEntry>& entries) {
    TestArchive archive(comment);
    BuiltArchive built;
    built.head = archive.bytes();
    for (const TestEntry& entry : entries) {
        const std::size_t before = archive.bytes().size();
        const std::uint32_t offset = archive.Add(entry);
        built.entries.push_back({archive.bytes().substr(before), offset});
    }
    return built;
}

// The bytes of an entry's header with its comment replaced.
std::string WithComment(const TestEntry& entry, const std::string& comment) {
    TestEntry changed = entry;
    changed.comment = comment;
    TestArchive archive;
    archive.Add(changed);
    return archive.bytes().substr(formats::kArchiveHeaderSize);
}

// C:\START holds SUB\, BRIEFE.HBX (the archive below) and NOTIZ.TXT:
//   ALPHA.TXT, BETA.DOC (comment "alt"), GAMMA.TXT, a skipped OLD.DAT, DELTA.TXT
class ShellEdits : public ShellMachine {
protected:
    void SetUp() override {
        ShellMachine::SetUp();
        MakeDir("START/SUB");
        MakeFile("START/NOTIZ.TXT", "Notizen\r\n");
        entries_ = {{.name = "ALPHA.TXT", .fileSize = 100, .compressed = 40},
                    {.name = "BETA.DOC", .fileSize = 200, .compressed = 50, .comment = "alt"},
                    {.name = "GAMMA.TXT", .fileSize = 300, .compressed = 60, .path = "SUB\\"},
                    {.name = "OLD.DAT", .fileSize = 7, .compressed = 7, .status = 0x80},
                    {.name = "DELTA.TXT", .fileSize = 400, .compressed = 70}};
        archive_ = Build("Archivkommentar", entries_);
        MakeFile("START/BRIEFE.HBX", archive_.bytes());
    }

    std::string Archive() const { return ReadHost("START/BRIEFE.HBX"); }
    bool NoWorkFilesLeft() const {
        for (const auto& file : fs::directory_iterator(Host("WORK"))) {
            if (file.path().filename() != "RQSTFHBX.&&&") return false;
        }
        return true;
    }
    formats::Request LastRequest() {
        return ReadRequestFile(Paths().RequestFile()).value_or(formats::Request{});
    }
    // A start with the archive window open on BRIEFE.HBX.
    void OpenAtStart(ShellStateBuilder state = ShellStateBuilder("C:\\START")) {
        WriteRequestFile(
            Paths().RequestFile(),
            MakeRequest(state.Archive("C:\\START\\BRIEFE.HBX").ArchiveOpen(), "quit", {}));
    }

    std::vector<TestEntry> entries_;
    BuiltArchive archive_;
};

// Sorted by name descending the list is GAMMA, DELTA, BETA, ALPHA; BETA and GAMMA marked.
TEST_F(ShellEdits, DeleteTheMarkedEntriesWhateverTheOrder) {
    OpenAtStart(ShellStateBuilder("C:\\START").Sort(1, 1));
    const std::vector<std::string> screens = RunShell("Space Down Down Space Ctrl-F5 Enter Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr("Lösche selektierte Datei(en)")));
    EXPECT_EQ(Archive(), archive_.head + archive_.entries[0].bytes + archive_.entries[4].bytes);
    EXPECT_THAT(screens.back(), HasSubstr(" Total:     2 Datei(en)"));
    EXPECT_THAT(screens.back(), Not(HasSubstr("GAMMA")));
    EXPECT_TRUE(NoWorkFilesLeft());
}

// The temporary archive of a rebuild that was killed (held by no process) goes before the
// delete uses its name; one that a live run holds stays that run's, and the delete ends on it
// with the archive as it was.
TEST_F(ShellEdits, ATemporaryArchiveLeftByAKilledRebuildGoesFirst) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by a live run" : "left over");
        console::ResetHeadless();
        MakeFile("START/BRIEFE.HBX", archive_.bytes());
        MakeFile("WORK/TMPAHBX.&&&", "halb");
        const int fd = open(Host("WORK/TMPAHBX.&&&").c_str(), O_RDWR);
        if (held) ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        OpenAtStart(ShellStateBuilder("C:\\START").Sort(1, 1));
        ASSERT_TRUE(console::InjectKeys("Space Down Down Space Ctrl-F5 Enter Alt-Q"));
        TShellApp app(Paths());
        const std::optional<common::FatalError> fatal = app.Run();
        close(fd);
        if (held) {
            ASSERT_TRUE(fatal);
            EXPECT_THAT(common::FatalErrorText(*fatal), HasSubstr("Datei existiert bereits"));
            EXPECT_EQ(Archive(), archive_.bytes());
            EXPECT_EQ(ReadHost("WORK/TMPAHBX.&&&"), "halb");
        } else {
            EXPECT_FALSE(fatal);
            EXPECT_EQ(Archive(),
                      archive_.head + archive_.entries[0].bytes + archive_.entries[4].bytes);
            EXPECT_TRUE(NoWorkFilesLeft());
        }
    }
}

// A delete of the shell, run in a forked copy of this process and killed with SIGKILL at
// seeded moments (over the whole run, and while its copy beside the archive exists): the
// archive is the old one or the new one byte for byte, and the next delete gives the new one
// and leaves nothing in the work directory nor beside the archive.
TEST_F(ShellEdits, AKilledDeleteLeavesTheOldArchiveOrTheNewOne) {
    using Clock = std::chrono::steady_clock;
    const BuiltArchive big = Build("", {{.name = "ZWEI.DAT", .compressed = 1 << 20},
                                        {.name = "EINS.DAT", .compressed = 1 << 20},
                                        {.name = "DREI.DAT", .compressed = 1 << 20}});
    const std::string fresh = big.head + big.entries[1].bytes + big.entries[2].bytes;
    const std::string copy = "START/HBXCOPY0.&&&";
    // Deletes ZWEI.DAT, the first line when sorted by name descending; the process id.
    const auto startDelete = [&] {
        MakeFile("START/BRIEFE.HBX", big.bytes());
        OpenAtStart(ShellStateBuilder("C:\\START").Sort(1, 1));
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            console::ResetHeadless();
            if (!console::InjectKeys("Space Ctrl-F5 Enter Alt-Q")) _exit(125);
            TShellApp app(Paths());
            _exit(app.Run() ? 1 : 0);
        }
        return child;
    };
    const auto waitFor = [](pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    const Clock::time_point begin = Clock::now();
    ASSERT_EQ(waitFor(startDelete()), 0);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
    ASSERT_EQ(Archive(), fresh);

    std::mt19937 random(15);
    int killedInCopy = 0;
    for (int moment = 0; moment < 6; ++moment) {
        SCOPED_TRACE(moment);
        const bool inCopy = moment >= 4;
        const auto after = std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, length.count())(random));
        const pid_t child = startDelete();
        const Clock::time_point start = Clock::now();
        bool killed = false;
        while (waitpid(child, nullptr, WNOHANG) == 0) {
            if (inCopy ? fs::exists(Host(copy)) : Clock::now() - start >= after) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
                killed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        if (killed && inCopy) ++killedInCopy;
        const std::string left = Archive();
        EXPECT_TRUE(left == big.bytes() || left == fresh) << "killed " << killed;

        EXPECT_EQ(waitFor(startDelete()), 0);
        EXPECT_EQ(Archive(), fresh);
        EXPECT_TRUE(NoWorkFilesLeft());
        EXPECT_FALSE(fs::exists(Host(copy)));
    }
    EXPECT_GT(killedInCopy, 0) << "no kill fell inside the copy beside the archive";
}

TEST_F(ShellEdits, DeleteStoppedOrRefusedLeavesTheArchive) {
    struct Case {
        const char* keys;
        const char* message;
    };
    const Case cases[] = {
        {"Ctrl-F5 Enter", "Es wurde keine Datei selektiert"},
        {"Space Ctrl-F5 Esc", "Lösche selektierte Datei(en)"},
        {"Space Ctrl-F5 Enter ahead:Esc", "Lösche selektierte Datei(en)"},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        OpenAtStart();
        const std::vector<std::string> screens = RunShell(std::string(c.keys) + " Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr(c.message))) << c.keys;
        EXPECT_EQ(Archive(), archive_.bytes()) << c.keys;
        EXPECT_TRUE(NoWorkFilesLeft()) << c.keys;
        EXPECT_THAT(screens.back(), HasSubstr(" Total:     4 Datei(en)")) << c.keys;
    }
}

// A wrong entry magic after BETA: the window lists ALPHA and BETA; deleting ALPHA is refused.
TEST_F(ShellEdits, ADamagedArchiveRefusesTheDelete) {
    std::string damaged = archive_.head + archive_.entries[0].bytes + archive_.entries[1].bytes +
                          std::string(40, 'A');
    MakeFile("START/BRIEFE.HBX", damaged);
    OpenAtStart();
    const std::vector<std::string> screens = RunShell("Enter Space Ctrl-F5 Enter Enter Alt-Q");
    // The refusal follows the confirmation (the box of the listing came before the first
    // screen recorded).
    const auto confirmed = std::find_if(screens.begin(), screens.end(), [](const std::string& s) {
        return Shows(s, "Lösche selektierte Datei(en)");
    });
    EXPECT_THAT(std::vector<std::string>(confirmed, screens.end()),
                Contains(HasSubstr("Struktur von   BRIEFE.HBX ist")));
    EXPECT_EQ(Archive(), damaged);
    EXPECT_TRUE(NoWorkFilesLeft());
}

// "Hallo" Enter on BETA, the second entry: only its header's commentLength and totalLength
// and its comment change. The "C" column shows the comment.
TEST_F(ShellEdits, EditAnEntryComment) {
    OpenAtStart();
    const std::vector<std::string> screens =
        RunShell(R"(Down Alt-F8 Ctrl-Y "Hallo" Enter F2 Esc Alt-Q)");
    EXPECT_THAT(screens, Contains(HasSubstr("F2 Speichern")));
    const std::string expected = archive_.head + archive_.entries[0].bytes +
                                 WithComment(entries_[1], "Hallo\r\n") + archive_.entries[2].bytes +
                                 archive_.entries[3].bytes + archive_.entries[4].bytes;
    EXPECT_EQ(Archive(), expected);
    EXPECT_THAT(screens.back(), HasSubstr("BETA     DOC       200"));
    EXPECT_EQ(LastRequest().numbers.archiveFocus, 1) << "back on the edited line";
    EXPECT_TRUE(NoWorkFilesLeft());
}

TEST_F(ShellEdits, ViewAnEntryComment) {
    OpenAtStart();
    const std::vector<std::string> screens = RunShell("Down Alt-F7 Esc Alt-Q");
    const std::string viewer = ScreenWith(screens, "C:\\WORK\\COMMENT.&&&");
    EXPECT_THAT(viewer, HasSubstr("║alt "));
    EXPECT_THAT(viewer, HasSubstr("ESC Schließen"));
    EXPECT_EQ(Archive(), archive_.bytes());
    EXPECT_TRUE(NoWorkFilesLeft()) << "closing the viewer deletes COMMENT.&&&";
}

TEST_F(ShellEdits, AnEmptyOrUnchangedCommentLeavesTheArchive) {
    for (const char* keys : {"Alt-F8 F2 Esc", "Down Alt-F8 Ctrl-Y F2 Esc", "Down Alt-F8 Esc"}) {
        console::ResetHeadless();
        OpenAtStart();
        RunShell(std::string(keys) + " Alt-Q");
        EXPECT_EQ(Archive(), archive_.bytes()) << keys;
        EXPECT_TRUE(NoWorkFilesLeft()) << keys;
    }
}

// 100 characters, copied and pasted 99 times (each paste is selected: End leaves it): 10000
// bytes, of which 8191 are stored.
TEST_F(ShellEdits, ACommentIsCutAt8191Bytes) {
    OpenAtStart();
    std::string keys = "Alt-F8 \"" + std::string(100, 'k') + "\" Shift-Home Ctrl-Ins";
    for (int i = 0; i < 99; ++i) keys += " End Shift-Ins";
    const std::vector<std::string> screens = RunShell(keys + " F2 Esc Alt-Q");
    EXPECT_THAT(LineWith(screens.front(), "ALPHA"), HasSubstr("...A  ..."));
    EXPECT_THAT(LineWith(screens.back(), "ALPHA"), HasSubstr("...A  Y.."));
    const std::string expected = archive_.head + WithComment(entries_[0], std::string(8191, 'k')) +
                                 archive_.entries[1].bytes + archive_.entries[2].bytes +
                                 archive_.entries[3].bytes + archive_.entries[4].bytes;
    EXPECT_EQ(Archive(), expected);
}

// Two README.TXT in different directories: the highlighted one is viewed and edited.
TEST_F(ShellEdits, OfTwoEntriesOfOneNameTheHighlightedOne) {
    const std::vector<TestEntry> twins = {
        {.name = "README.TXT", .fileSize = 5, .compressed = 5, .path = "EINS\\", .comment = "1"},
        {.name = "README.TXT", .fileSize = 6, .compressed = 6, .path = "ZWEI\\", .comment = "2"}};
    const BuiltArchive built = Build("", twins);
    MakeFile("START/BRIEFE.HBX", built.bytes());
    OpenAtStart();
    const std::vector<std::string> screens =
        RunShell(R"(Down Alt-F7 Esc Alt-F8 Ctrl-Y "zwei" F2 Esc Alt-Q)");
    EXPECT_THAT(ScreenWith(screens, "COMMENT.&&&"), HasSubstr("║2 "));
    EXPECT_EQ(Archive(), built.head + built.entries[0].bytes + WithComment(twins[1], "zwei"));
}

TEST_F(ShellEdits, TheArchiveCommentInTheDirectoryWindow) {
    // BRIEFE.HBX is the line below SUB.
    const std::vector<std::string> screens =
        RunShell(R"(Down Alt-F7 Esc Alt-F8 Ctrl-Y "Neu" F2 Esc Alt-Q)");
    EXPECT_THAT(ScreenWith(screens, "COMMENT.&&&"), HasSubstr("║Archivkommentar "));
    TestArchive head("Neu");
    std::string expected = head.bytes();
    for (const Built& entry : archive_.entries) expected += entry.bytes;
    EXPECT_EQ(Archive(), expected);
    EXPECT_EQ(LastRequest().archivePath, "BRIEFE.HBX");
    EXPECT_TRUE(NoWorkFilesLeft());
}

TEST_F(ShellEdits, RefusedArchivesInTheDirectoryWindow) {
    MakeFile("START/NEU.HBX", TestArchive({}, 0x23).bytes());
    struct Case {
        const char* keys;  // lines: SUB, BRIEFE.HBX, NEU.HBX, NOTIZ.TXT
        const char* message;
    };
    const Case cases[] = {
        {"Alt-F7", "         SUB ist kein HB-Archiv"},
        {"End Alt-F8", "   NOTIZ.TXT ist kein HB-Archiv"},
        {"Down Down Alt-F7", " HB 2.3 oder höher wird benötigt"},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens = RunShell(std::string(c.keys) + " Enter Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr(c.message))) << c.keys;
        EXPECT_THAT(screens, Each(Not(HasSubstr("COMMENT.&&&")))) << c.keys;
        EXPECT_EQ(LastRequest().archivePath, "") << c.keys;
    }
}

// The archive on a floppy too full for the copy-back: the archive stays as it was and the
// temporary archive stays for the user. The message names A:, the drive of the archive's
// full path, though the directory window names the archive relative to A:\.
TEST_F(ShellEdits, NoRoomForTheCopyBack) {
    const std::string bytes = archive_.bytes();
    machine_.UseDrives({{.letter = 'C'},
                        {.letter = 'A',
                         .removable = true,
                         .capacity = static_cast<std::uint32_t>((bytes.size() / 512 + 1) * 512)}});
    testkit::WriteHostFile(machine_.DiskDir('A') / "DATEN.HBX", bytes);
    ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::errNone);
    ASSERT_TRUE(console::InjectKeys(R"(Alt-F8 Ctrl-Y "Ein neuer Kommentar" F2 Esc Enter Alt-Q)"));
    TShellApp app(Paths());
    EXPECT_FALSE(app.Run());
    EXPECT_EQ(app.io().archiveDrive, 1);
    EXPECT_EQ(app.io().archivePath, "A:\\DATEN.HBX");
    EXPECT_EQ(testkit::ReadHostFile(machine_.DiskDir('A') / "DATEN.HBX"), bytes);
    EXPECT_TRUE(fs::exists(Host("WORK/TMPAHBX.&&&")));
    EXPECT_FALSE(fs::exists(Host("WORK/COMMENT.&&&")));
}

// A full disk while the temporary archive is written ends the shell; the archive is as it
// was and no temporary file is left.
TEST_F(ShellEdits, AFullWorkDiskEndsTheEditAndKeepsTheArchive) {
    machine_.UseDrives({{.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = 1024}});
    const ShellPaths paths{"C:\\START", "A:\\", "C:\\PROG\\"};
    ASSERT_TRUE(console::InjectKeys(R"(Down Ins Space Ctrl-F5 Enter Enter)"));
    const std::string bytes = Build("", {{.name = "KLEIN.TXT", .compressed = 10},
                                         {.name = "GROSS.DAT", .compressed = 3000}})
                                  .bytes();
    MakeFile("START/BRIEFE.HBX", bytes);
    TShellApp app(paths);
    const std::optional<common::FatalError> fatal = app.Run();
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->kind, common::FatalError::Kind::DiskFull);
    EXPECT_EQ(common::FatalEnd(app.io(), *fatal), 1);
    EXPECT_EQ(Archive(), bytes);
    EXPECT_FALSE(fs::exists(machine_.DiskDir('A') / "TMPAHBX.&&&"));
}

TEST_F(ShellEdits, CommentFileFromTheDialog) {
    const std::vector<std::string> screens = RunShell(R"(Alt-K d "NOTIZ.TXT" Enter Alt-Q)");
    EXPECT_THAT(screens, Contains(HasSubstr("Kommentardateiname")));
    EXPECT_EQ(LastRequest().commentFile, "C:\\START\\NOTIZ.TXT");
    console::ResetHeadless();
    RunShell("Alt-K d Esc Alt-Q");  // the choice starts by emptying it
    EXPECT_EQ(LastRequest().commentFile, "");
}

// ---- Printing -------------------------------------------------------------------------

class ShellPrinting : public ShellEdits {
protected:
    void SetUp() override {
        ShellEdits::SetUp();
        env_.Set("HBX_PRINTER", Host("LPT1.TXT"));
    }
    std::string Printed() const { return ReadHost("LPT1.TXT"); }
    testkit::ScopedEnv env_;
};

// The lines as printed: code page 437, CR LF after each.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += common::Cp437(line) + "\r\n";
    return text;
}

TEST_F(ShellPrinting, TheDirectoryListingWithoutItsMarks) {
    const std::vector<std::string> screens = RunShell("Space End Space Ctrl-F8 Enter Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr(" Ist der Drucker bereit?")));
    const std::string size = std::to_string(archive_.bytes().size());
    const std::string archiveLine =
        "  BRIEFE   HBX" + std::string(9 - size.size(), ' ') + size + " ...A 05/03/94 09:05:06";
    EXPECT_EQ(Printed(),
              Lines({"", "", "Inhalt des Verzeichnisses: C:\\START", "",
                     "  Name     Ext    Größe Attr   Datum    Zeit  ", "  SUB          <DIR> ",
                     archiveLine, "  NOTIZ    TXT        9 ...A 05/03/94 09:05:06"}));
    EXPECT_THAT(screens.back(), Not(HasSubstr("♦")));
    EXPECT_THAT(screens.back(), HasSubstr("selektierte Dateien: 1 ")) << "until the next count";
}

TEST_F(ShellPrinting, TheArchiveListingEndsWithTheTotals) {
    OpenAtStart();
    RunShell("Space Ctrl-F6 Enter Alt-Q");
    EXPECT_EQ(
        Printed(),
        Lines({"", "", "Inhalt des HB-Archivs: C:\\START\\BRIEFE.HBX", "",
               "  Name     Ext     Größe Kompression Ratio    Datum     Zeit    Attr  CPS",
               "  ALPHA    TXT       100         40  0.400  05/03/94  09:05:06  ...A  ...",
               "  BETA     DOC       200         50  0.250  05/03/94  09:05:06  ...A  Y..",
               "  GAMMA    TXT       300         60  0.200  05/03/94  09:05:06  ...A  ...",
               "  DELTA    TXT       400         70  0.175  05/03/94  09:05:06  ...A  ...", "",
               " Total:     4 Datei(en)  Größe:      1007  Komp.:       220  Ratio: 0.218"}));
}

TEST_F(ShellPrinting, CommentsAsStored) {
    // The archive comment of two lines, from the directory window; BETA's from the archive
    // window.
    MakeFile("START/BRIEFE.HBX", Build("Zeile 1\r\nZeile 2\r\n", entries_).bytes());
    RunShell("Down Ctrl-F7 Enter Alt-Q");
    EXPECT_EQ(Printed(),
              Lines({"", "", "Kommentar des HB-Archivs: BRIEFE.HBX", "", "Zeile 1", "Zeile 2"}));
    std::filesystem::remove(Host("LPT1.TXT"));
    console::ResetHeadless();
    OpenAtStart();
    RunShell("Down Ctrl-F7 Enter Alt-Q");
    EXPECT_EQ(
        Printed(),
        Lines({"", "", "Kommentar der Datei BETA.DOC im HB-Archiv C:\\START\\BRIEFE.HBX", ""}) +
            "alt");
    EXPECT_TRUE(NoWorkFilesLeft());
}

TEST_F(ShellPrinting, NothingPrinted) {
    struct Case {
        const char* keys;
        const char* message;  // empty: none
    };
    const Case cases[] = {
        {"Ctrl-F8 Tab Enter", " Ist der Drucker bereit?"},  // No
        {"Ctrl-F7 Enter", "         SUB ist kein HB-Archiv"},
        {"End Ctrl-F7 Enter", "   NOTIZ.TXT ist kein HB-Archiv"},
    };
    for (const Case& c : cases) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens = RunShell(std::string(c.keys) + " Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr(c.message))) << c.keys;
        EXPECT_FALSE(fs::exists(Host("LPT1.TXT"))) << c.keys;
    }
    // A non-archive asks nothing; an archive without a comment has none to print.
    console::ResetHeadless();
    dos::Erase(Paths().RequestFile());
    const std::vector<std::string> refused = RunShell("End Ctrl-F7 Enter Alt-Q");
    EXPECT_THAT(refused, Each(Not(HasSubstr("Drucker bereit"))));
    MakeFile("START/BRIEFE.HBX", Build("", entries_).bytes());
    console::ResetHeadless();
    dos::Erase(Paths().RequestFile());
    const std::vector<std::string> empty = RunShell("Down Ctrl-F7 Enter Alt-Q");
    EXPECT_THAT(empty, Contains(HasSubstr("Kommentar fehlt")));
    EXPECT_FALSE(fs::exists(Host("LPT1.TXT")));
    EXPECT_TRUE(NoWorkFilesLeft());
}

// A printer command that fails stops a listing with an error box and the shell goes on; a
// comment that cannot be printed ends the shell with the I/O error box.
TEST_F(ShellPrinting, AFailingPrinter) {
    env_.Set("HBX_PRINTER", "|exit 1");
    const std::vector<std::string> screens = RunShell("Ctrl-F8 Enter Enter Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr("Der Drucker ist nicht bereit.")));
    EXPECT_EQ(LastRequest().word, "quit");

    console::ResetHeadless();
    ASSERT_TRUE(console::InjectKeys("Down Ctrl-F7 Enter Enter"));
    TShellApp app(Paths());
    const std::optional<common::FatalError> fatal = app.Run();
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->kind, common::FatalError::Kind::IoError);
    EXPECT_EQ(common::FatalEnd(app.io(), *fatal), 1);
    EXPECT_TRUE(NoWorkFilesLeft());
}

}  // namespace
}  // namespace shell::testing
