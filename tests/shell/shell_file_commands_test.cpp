// The file commands of the directory window, headless on a temporary drive C: and a small
// removable A:: copying the marked files, deleting them, viewing a file and editing one.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/io_errors.h"
#include "formats/request_file.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "shell/file_copy.h"
#include "shell/shell_files.h"
#include "shell_machine.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

// C:\START lists SUB, then A.TXT, B.TXT, C.TXT (read-only).
class ShellFileCommands : public ShellMachine {
protected:
    void SetUp() override {
        ShellMachine::SetUp();
        MakeDir("START/SUB");
        MakeFile("START/SUB/IN.TXT", "drinnen");
        MakeFile("START/A.TXT", "Inhalt von A\r\n", 1993, 1, 2, 3, 4, 6);
        MakeFile("START/B.TXT", std::string(5000, 'b'), 1994, 5, 6, 7, 8, 10);
        MakeFile("START/C.TXT", "nur lesen", 1995, 7, 8, 9, 10, 12);
        ::chmod(Host("START/C.TXT").c_str(), 0444);
        MakeDir("ZIEL");
    }

    std::uint32_t DosTime(const std::string& path) {
        std::uint32_t packed = 0;
        EXPECT_EQ(dos::GetFileTime(path, packed), dos::errNone) << path;
        return packed;
    }
    std::uint8_t DosAttributes(const std::string& path) {
        std::uint8_t attributes = 0;
        EXPECT_EQ(dos::GetAttributes(path, attributes), dos::errNone) << path;
        return attributes;
    }
    std::vector<std::string> HostNames(const std::string& relative) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Host(relative))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    formats::Request LastRequest() {
        return ReadRequestFile(Paths().RequestFile()).value_or(formats::Request{});
    }
};

// Marks A.TXT, B.TXT and C.TXT: the lines below SUB.
constexpr char kMarkFiles[] = "Down Enter Enter Enter ";

TEST_F(ShellFileCommands, CopyKeepsContentDateTimeAndAttributes) {
    const std::vector<std::string> screens =
        RunShell(std::string(kMarkFiles) + R"(Alt-F4 "C:\\ZIEL" Enter Alt-Q)");
    EXPECT_THAT(screens, Contains(HasSubstr("Wohin sollen die Dateien")));
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
        const std::string source = std::string("C:\\START\\") + name;
        const std::string copy = std::string("C:\\ZIEL\\") + name;
        EXPECT_EQ(ReadHost(std::string("ZIEL/") + name), ReadHost(std::string("START/") + name));
        EXPECT_EQ(DosTime(copy), DosTime(source)) << name;
        EXPECT_EQ(DosAttributes(copy), DosAttributes(source)) << name;
    }
    EXPECT_TRUE(DosAttributes("C:\\ZIEL\\C.TXT") & dos::faReadOnly);
    EXPECT_EQ(HostNames("ZIEL"), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
    // The marks and the counters stay; the target is remembered.
    EXPECT_THAT(screens.back(), HasSubstr("selektierte Dateien: 3 "));
    EXPECT_THAT(screens.back(), HasSubstr("\u2666 C        TXT"));
    EXPECT_EQ(LastRequest().targetDir, "C:\\ZIEL");
}

// A blank target is the current directory: every file is its own target and stays as it is,
// as it does when another spelling or a link names the same file.
TEST_F(ShellFileCommands, CopyOntoItselfLeavesTheFilesAlone) {
    fs::create_symlink(Host("START"), Host("LINK"));
    const std::string before = ReadHost("START/B.TXT");
    for (const char* target : {" ", R"(C:\\START\\SUB\\..)", R"(C:\\LINK)"}) {
        console::ResetHeadless();
        dos::Erase(Paths().RequestFile());
        const std::vector<std::string> screens =
            RunShell(std::string(kMarkFiles) + "Alt-F4 \"" + target + "\" Enter Enter Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr("3 Datei(en) auf sich selbst"))) << target;
        EXPECT_EQ(ReadHost("START/B.TXT"), before) << target;
        EXPECT_EQ(ReadHost("START/A.TXT"), "Inhalt von A\r\n") << target;
        EXPECT_THAT(HostNames("START"), Each(Not(HasSubstr("HBXCOPY")))) << target;
    }
}

TEST_F(ShellFileCommands, CopySkipsAMarkedDirectory) {
    const std::vector<std::string> screens =
        RunShell(R"(Space Down Space Alt-F4 "C:\\ZIEL" Enter Enter Alt-Q)");
    EXPECT_THAT(screens, Contains(HasSubstr("1 Verzeichnis(se)")));
    EXPECT_EQ(HostNames("ZIEL"), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(LastRequest().word, "quit") << "the shell went on";
}

TEST_F(ShellFileCommands, NothingMarkedAsksNothing) {
    for (const char* command : {"Alt-F4", "Alt-F5"}) {
        console::ResetHeadless();
        const std::vector<std::string> screens = RunShell(std::string(command) + " Enter Alt-Q");
        EXPECT_THAT(screens, Contains(HasSubstr("Es wurde keine Datei selektiert"))) << command;
        EXPECT_THAT(screens, Each(Not(HasSubstr("Wohin sollen")))) << command;
        EXPECT_THAT(screens, Each(Not(HasSubstr("Lösche selektierte")))) << command;
    }
}

// A full floppy: "Diskette voll" ends the shell; the copy written so far is gone and the file
// of that name on the disk is as it was.
TEST_F(ShellFileCommands, CopyOntoAFullDiskKeepsTheOldTarget) {
    machine_.UseDrives({{.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = 4096}});
    testkit::WriteHostFile(machine_.DiskDir('A') / "B.TXT", "alte Fassung");
    ASSERT_TRUE(console::InjectKeys(R"(Down Down Space Alt-F4 "A:\\" Enter Enter)"));
    TShellApp app(Paths());
    const std::optional<common::FatalError> fatal = app.Run();
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->kind, common::FatalError::Kind::DiskFull);
    EXPECT_EQ(common::FatalEnd(app.io(), *fatal), 1);
    EXPECT_EQ(testkit::ReadHostFile(machine_.DiskDir('A') / "B.TXT"), "alte Fassung");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(machine_.DiskDir('A'))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"B.TXT"});
}

TEST_F(ShellFileCommands, CopyRefusesATargetPathOverTheLimit) {
    MakeFile("START/NAME.TXT", "x");
    common::IoState io;
    const std::string longDir = "C:\\" + std::string(70, 'D');
    EXPECT_EQ(CopyFile(io, "C:\\START\\NAME.TXT", longDir + "\\NAME.TXT"),
              CopyOutcome::PathTooLong);
    EXPECT_EQ(CopyFile(io, "C:\\START\\NAME.TXT", "C:\\START\\..\\START\\NAME.TXT"),
              CopyOutcome::SameFile);
    EXPECT_EQ(CopyFile(io, "C:\\START\\NAME.TXT", "C:\\ZIEL\\NAME.TXT"), CopyOutcome::Copied);
    EXPECT_EQ(ReadHost("ZIEL/NAME.TXT"), "x");
}

// The copy replaces the target by a rename: a private file stays private, a link in the
// target's place is replaced, the file it points to untouched.
TEST_F(ShellFileCommands, CopyKeepsTheTargetsModeAndNeverWritesThroughALink) {
    MakeFile("START/NAME.TXT", "neu");
    MakeFile("ZIEL/PRIVAT.TXT", "alt");
    MakeFile("DRAUSSEN.TXT", "draußen");
    const fs::path c = machine_.DriveDir('C');
    fs::permissions(c / "ZIEL/PRIVAT.TXT", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(c / "DRAUSSEN.TXT", c / "ZIEL/LINK.TXT");
    common::IoState io;
    EXPECT_EQ(CopyFile(io, "C:\\START\\NAME.TXT", "C:\\ZIEL\\PRIVAT.TXT"), CopyOutcome::Copied);
    EXPECT_EQ(ReadHost("ZIEL/PRIVAT.TXT"), "neu");
    EXPECT_EQ(fs::status(c / "ZIEL/PRIVAT.TXT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(CopyFile(io, "C:\\START\\NAME.TXT", "C:\\ZIEL\\LINK.TXT"), CopyOutcome::Copied);
    EXPECT_FALSE(fs::is_symlink(c / "ZIEL/LINK.TXT"));
    EXPECT_EQ(ReadHost("ZIEL/LINK.TXT"), "neu");
    EXPECT_EQ(ReadHost("DRAUSSEN.TXT"), "draußen");
}

TEST_F(ShellFileCommands, DeleteErasesTheMarkedFilesReadOnlyOnesToo) {
    const std::vector<std::string> screens =
        RunShell(std::string(kMarkFiles) + "Alt-F5 Enter Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr("Lösche selektierte Datei(en)")));
    EXPECT_EQ(HostNames("START"), std::vector<std::string>{"SUB"});
    EXPECT_THAT(screens.back(), HasSubstr("selektierte Dateien: 0 "));
    EXPECT_THAT(screens.back(), Not(HasSubstr("A        TXT")));
}

TEST_F(ShellFileCommands, DeleteNotConfirmedDeletesNothing) {
    RunShell(std::string(kMarkFiles) + "Alt-F5 Esc Alt-Q");
    EXPECT_EQ(HostNames("START"), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "SUB"}));
}

TEST_F(ShellFileCommands, DeleteLeavesAMarkedDirectoryAsItIs) {
    const std::uint8_t before = DosAttributes("C:\\START\\SUB");
    const std::vector<std::string> screens = RunShell("Space Alt-F5 Enter Enter Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr("1 Verzeichnis(se)")));
    EXPECT_EQ(ReadHost("START/SUB/IN.TXT"), "drinnen");
    EXPECT_EQ(DosAttributes("C:\\START\\SUB"), before);
}

// A file that cannot be erased (its directory does not allow it) keeps its attributes, and
// the failure is told once at the end.
TEST_F(ShellFileCommands, AFailedDeleteLeavesTheFileReadOnly) {
    ::chmod(Host("START").c_str(), 0555);
    const int dir = ::open(Host("START").c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool immutable = false;
    if (::geteuid() == 0 && dir >= 0 && ::ioctl(dir, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable = ::ioctl(dir, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const auto undo = [&] {
        if (immutable) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(dir, FS_IOC_SETFLAGS, &flags);
        }
        if (dir >= 0) ::close(dir);
        ::chmod(Host("START").c_str(), 0755);
    };
    if (::geteuid() == 0 && !immutable) {
        undo();
        GTEST_SKIP() << "no directory here can refuse an erase";
    }
    const std::vector<std::string> screens = RunShell("End Space Alt-F5 Enter Enter Alt-Q");
    undo();
    EXPECT_THAT(screens, Contains(HasSubstr("1 Datei(en): Löschen fehlgeschlagen")));
    EXPECT_EQ(ReadHost("START/C.TXT"), "nur lesen");
    EXPECT_TRUE(DosAttributes("C:\\START\\C.TXT") & dos::faReadOnly);
}

// Esc, typed while the command works, stops it before the next file.
TEST_F(ShellFileCommands, EscStopsBetweenFiles) {
    RunShell(std::string(kMarkFiles) + "Alt-F5 Enter ahead:Esc Alt-Q");
    EXPECT_EQ(HostNames("START").size(), 4u);
}

// ---- Viewing and editing ----------------------------------------------------------------

// Z.TXT, the last line: a line of 300 characters (250 times "a", BCDEF, 45 times "z"), a tab
// and control bytes, then 40 numbered lines.
TEST_F(ShellFileCommands, ViewerCutsLinesAt255AndScrolls) {
    std::string text = std::string(250, 'a') + "BCDEF" + std::string(45, 'z') + "\r\n";
    text += "Tab\there\x01\x02.\r\n";
    for (int i = 1; i <= 40; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    MakeFile("START/Z.TXT", text);
    const std::vector<std::string> screens = RunShell("End Shift-F7 End Home Ctrl-PgDn Esc Alt-Q");
    const std::string first = ScreenWith(screens, "Tab○here☺☻.");
    ASSERT_FALSE(first.empty());
    EXPECT_THAT(first, HasSubstr("Z.TXT"));
    EXPECT_THAT(first, HasSubstr("ESC Schließen"));
    EXPECT_THAT(first, HasSubstr("║" + std::string(78, 'a') + "▲"));
    // End: the right edge of the longest line, cut at 255 characters.
    const std::string right = ScreenWith(screens, "BCDEF");
    EXPECT_THAT(right, HasSubstr("║" + std::string(73, 'a') + "BCDEF▲"));
    EXPECT_THAT(screens, Each(Not(HasSubstr("BCDEFz"))));
    // Home back to the left, Ctrl+PgDn: the last line at the bottom.
    const std::string bottom = ScreenWith(screens, "║Zeile 40 ");
    EXPECT_THAT(bottom, HasSubstr("║Zeile 20 "));
    EXPECT_THAT(bottom, Not(HasSubstr("║Zeile 19 ")));
    EXPECT_THAT(screens.back(), HasSubstr("Verzeichnisinhalt"));
    EXPECT_THAT(screens.back(), HasSubstr("F1 Hilfe"));
}

TEST_F(ShellFileCommands, ViewerPagesAndScrollBarClicks) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    MakeFile("START/Z.TXT", text);
    // PgDn, then clicks on the down arrow of the vertical bar (column 79, row 22), then on
    // its up arrow (row 2).
    const std::vector<std::string> screens =
        RunShell("End Shift-F7 PgDn click:79,22 click:79,22 click:79,2 Esc Alt-Q");
    const auto top = [&](int line) {
        return ScreenWith(screens, "╗\n║Zeile " + std::to_string(line) + " ");
    };
    EXPECT_FALSE(top(1).empty());
    EXPECT_FALSE(top(21).empty()) << "PgDn moves one page less a line";
    EXPECT_FALSE(top(23).empty());
    EXPECT_EQ(screens[screens.size() - 2], top(22));
}

// The file goes after the list was read: both boxes, then the shell goes on.
TEST_F(ShellFileCommands, ViewerOfAFileThatIsGone) {
    MakeFile("START/Z.TXT", "weg");
    const std::vector<std::string> screens =
        RunShell("End Shift-F7 Enter Enter Alt-Q", [this] { fs::remove(Host("START/Z.TXT")); });
    EXPECT_THAT(screens, Contains(HasSubstr("Kann Datei Z.TXT nicht öffnen.")));
    EXPECT_THAT(screens, Contains(HasSubstr("File is too big")));
    EXPECT_EQ(LastRequest().word, "quit");
}

TEST_F(ShellFileCommands, ViewerOnADirectoryLine) {
    const std::vector<std::string> screens = RunShell("Shift-F7 Enter Enter Alt-Q");
    EXPECT_THAT(screens, Contains(HasSubstr("Kann Datei SUB nicht öffnen.")));
    EXPECT_THAT(screens, Contains(HasSubstr("File is too big")));
    EXPECT_EQ(LastRequest().word, "quit");
}

TEST_F(ShellFileCommands, EditorSavesWithF2AndDiscardsWithEsc) {
    // A new name is created empty and opened; typing and F2 write exactly what was typed.
    const std::vector<std::string> screens =
        RunShell(R"(Shift-F8 "NEU.TXT" Enter "Hallo" Enter "Welt" F2 Esc Alt-Q)");
    EXPECT_THAT(screens, Contains(HasSubstr("Editiere Datei")));
    EXPECT_THAT(ScreenWith(screens, "C:\\START\\NEU.TXT"), HasSubstr("F2 Speichern"));
    EXPECT_EQ(ReadHost("START/NEU.TXT"), "Hallo\r\nWelt");
    // Closing the editor read the directory again: the new file is listed.
    EXPECT_THAT(screens.back(), HasSubstr("NEU      TXT"));

    console::ResetHeadless();
    RunShell(R"(Shift-F8 "A.TXT" Enter "geändert" Esc Alt-Q)");
    EXPECT_EQ(ReadHost("START/A.TXT"), "Inhalt von A\r\n");

    console::ResetHeadless();
    RunShell(R"(Shift-F8 "LEER.TXT" Enter Esc Alt-Q)");
    EXPECT_TRUE(fs::exists(Host("START/LEER.TXT")));
    EXPECT_EQ(ReadHost("START/LEER.TXT"), "");

    console::ResetHeadless();
    RunShell("Shift-F8 Esc Alt-Q");  // Cancel: the shell is back in directory mode
    EXPECT_EQ(LastRequest().word, "quit");
}

// A FIFO is never opened: it is not listed, and naming it to the editor gives the editor's
// message at once instead of waiting for a writer.
TEST_F(ShellFileCommands, AFifoIsNeitherListedNorOpened) {
    ASSERT_EQ(::mkfifo(Host("START/PIPE").c_str(), 0644), 0);
    const std::vector<std::string> screens = RunShell(R"(Shift-F8 "PIPE" Enter Enter Alt-Q)");
    EXPECT_THAT(screens.front(), Not(HasSubstr("PIPE")));
    EXPECT_THAT(screens, Contains(HasSubstr("Error creating file C:\\START\\PIPE.")));
    EXPECT_EQ(LastRequest().word, "quit");
}

}  // namespace
}  // namespace shell::testing
