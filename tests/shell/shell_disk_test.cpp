// Ctrl-F4 in the shell: the disk prompt over its status line in the windows, menus, dialogs
// and the help, the path line naming the disk in a removable drive, and the lists and the
// archive window after a change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "tests/shell/archive_fixture.h"
#include "tests/shell/shell_machine.h"

namespace shell::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class ShellDisk : public ShellMachine {
protected:
    void SetUp() override {
        ShellMachine::SetUp();
        MakeOnDisk(1, "EINS.TXT", "eins\r\n");
        MakeOnDisk(2, "ZWEI.TXT", "zwei\r\n");
    }

    // A file on disk `disk` of A:, dated as MakeFile dates it.
    void MakeOnDisk(int disk, const std::string& name, const std::string& content) {
        const std::filesystem::path path = machine_.DiskDir('A', disk) / name;
        MakeFile(std::filesystem::relative(path, machine_.DriveDir('C')).string(), content);
    }

    // Runs the shell with the screen kept each time the disk prompt asks the shell's hook:
    // at Ctrl-F4 (the screen before the prompt, or the message of the change before), at the
    // disk's change (the question as answered) and after it.
    std::vector<std::string> RunRecordingPrompt(const std::string& keys) {
        return RunShell(keys, [this] {
            const console::DiskChangeHook shell = console::SetDiskChangeHook({});
            console::DiskChangeHook recording;
            recording.inDrive = [this, shell] {
                promptScreens.push_back(console::DumpText());
                return shell.inDrive();
            };
            recording.insert = [this, shell](int disk) {
                changeScreens.push_back(console::DumpText());
                return shell.insert(disk);
            };
            console::SetDiskChangeHook(recording);
        });
    }

    std::vector<std::string> promptScreens;
    std::vector<std::string> changeScreens;
};

TEST_F(ShellDisk, ThePathLineNamesTheDiskAndFollowsItsChanges) {
    const std::vector<std::string> screens = RunRecordingPrompt(
        R"(F5 "A:\\" Enter Ctrl-F4 Enter Ctrl-F4 Esc Ctrl-F4 1 Enter Space Alt-Q)");
    const std::string first = ScreenWith(screens, "Pfad A:\\ (Diskette 1)");
    EXPECT_THAT(first, HasSubstr("EINS     TXT"));
    const std::string second = ScreenWith(screens, "Pfad A:\\ (Diskette 2)");
    EXPECT_THAT(second, HasSubstr("ZWEI     TXT"));
    EXPECT_THAT(second, Not(HasSubstr("EINS")));
    EXPECT_THAT(screens.back(), HasSubstr("Pfad A:\\ (Diskette 1)"));
    EXPECT_THAT(screens.back(), HasSubstr("EINS     TXT"));
    EXPECT_EQ(dos::CurrentDisk('A'), 1);
    // The question over the shell's screen as Enter answered it, and the disk now in the drive
    // until the next key (here Ctrl-F4, which asks again).
    ASSERT_EQ(changeScreens.size(), 2u);
    ExpectGolden("disk_prompt", changeScreens[0]);
    ASSERT_GE(promptScreens.size(), 3u);
    ExpectGolden("disk_changed", promptScreens[2]);
    EXPECT_THAT(changeScreens[1], HasSubstr("Laufwerk A: Diskette 2   Diskette Nr. (ENTER = 3, "
                                            "ESC = keine): 1"));
}

TEST_F(ShellDisk, CtrlF4ReachesIntoMenusDialogsAndTheHelp) {
    MakeFile("PROG/HBX.HLP", "Hilfe zur Shell\r\n");
    struct Case {
        const char* opens;
        const char* shows;  // what the screen behind the prompt shows
    };
    const Case cases[] = {
        {"F10 Down", "Hinzufügen im Archiv"},
        {"F5", "Verzeichnis wechseln"},
        {"Ctrl-F2", "Dateimaske setzen"},
        {"F1", "Hilfe zur Shell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        ASSERT_EQ(dos::ChangeDisk('A', 1), dos::errNone);
        ASSERT_EQ(dos::ChangeDirectory("C:\\START"), dos::errNone);
        console::ResetHeadless();
        changeScreens.clear();
        const std::vector<std::string> screens =
            RunRecordingPrompt(std::string(c.opens) + " Ctrl-F4 Enter Space Esc Esc Alt-Q");
        ASSERT_EQ(changeScreens.size(), 1u);
        EXPECT_THAT(changeScreens[0], HasSubstr(c.shows));
        EXPECT_THAT(changeScreens[0], HasSubstr("Laufwerk A: Diskette 1   Diskette Nr."));
        EXPECT_EQ(dos::CurrentDisk('A'), 2);
        // The window on C: keeps its list.
        EXPECT_THAT(screens.back(), HasSubstr("Pfad C:\\START "));
    }
}

TEST_F(ShellDisk, AnArchiveWindowClosesWhenItsDiskLeavesTheDrive) {
    TestArchive archive;
    archive.Add({.name = "BRIEF.TXT", .fileSize = 100, .compressed = 60});
    testkit::WriteHostFile(machine_.DiskDir('A', 1) / "POST.HBX", archive.bytes());
    testkit::WriteHostFile(Host("START/POST.HBX"), archive.bytes());
    struct Case {
        const char* keys;
        bool stays;
    };
    // The archive of the first lies on A:, of the second on C:; the disk changes in A:.
    const Case cases[] = {
        {R"(F5 "A:\\" Enter Down Ins Ctrl-F4 Enter Space Alt-Q)", false},
        {R"(Ins Ctrl-F4 Enter Space Alt-Q)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(dos::ChangeDisk('A', 1), dos::errNone);
        ASSERT_EQ(dos::ChangeDirectory("C:\\START"), dos::errNone);
        console::ResetHeadless();
        const std::vector<std::string> screens = RunRecordingPrompt(c.keys);
        EXPECT_THAT(screens, Contains(HasSubstr("BRIEF    TXT")));
        EXPECT_EQ(Shows(screens.back(), "Archivinhalt"), c.stays);
        if (!c.stays) EXPECT_THAT(screens.back(), HasSubstr("Pfad A:\\ (Diskette 2)"));
    }
}

}  // namespace
}  // namespace shell::testing
