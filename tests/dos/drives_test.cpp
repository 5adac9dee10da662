// Drives: the table, removable disks (capacity, disk change, not ready, write protection),
// critical errors, free space, and the machine state shared between processes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dos_fixture.h"

namespace dos::testing {
namespace {

using DrivesTest = DosTest;

// A handler that records what it was asked and answers from a script (then Abort).
struct ScriptedHandler {
    std::vector<CriticalError> calls;
    std::vector<CriticalAction> answers;
    std::function<void()> beforeRetry;

    void Install() {
        SetCriticalHandler([this](const CriticalError& error) {
            calls.push_back(error);
            const std::size_t n = calls.size() - 1;
            const CriticalAction answer = n < answers.size() ? answers[n] : CriticalAction::Abort;
            if (answer == CriticalAction::Retry && beforeRetry) beforeRetry();
            return answer;
        });
    }
};

TEST_F(DrivesTest, TheTableListsDrivesAndSkipsBadLines) {
    machine_.UseDriveTable(
        "# comment\n"
        "c: " +
        Host("c") +
        "\n"
        "A: \"" +
        Host("a") +
        "\" removable capacity=4096 writeprotected\n"
        "B: relative/dir\n"
        "D: " +
        Host("c") +
        " bogus\n"
        "E: " +
        Host("c") + " removable capacity=-5\n");
    const std::vector<Drive> drives = Drives();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, 'A');
    EXPECT_TRUE(drives[0].removable);
    EXPECT_TRUE(drives[0].writeProtected);
    EXPECT_EQ(drives[0].capacity, 4096u);
    EXPECT_EQ(drives[1].letter, 'C');
    EXPECT_FALSE(drives[1].removable);
    EXPECT_FALSE(DriveExists('B'));
    EXPECT_EQ(SetCurrentDrive('D'), errInvalidDrive);
    EXPECT_EQ(DiskFree(4), -1);
    // A table that is named but cannot be read leaves the machine without drives.
    testkit::ScopedEnv noTable("HBX_DRIVES", Host("no-such-table"));
    ReloadConfiguration();
    EXPECT_TRUE(Drives().empty());
    File file;
    EXPECT_EQ(Create("C:\\X.TXT", file), errInvalidDrive);
}

TEST_F(DrivesTest, WithoutATableCIsTheRootAndFloppiesLiveInTheDataDirectory) {
    testkit::ScopedEnv env("HBX_DRIVES", std::nullopt);
    env.Set("XDG_CONFIG_HOME", Host("config"));
    env.Set("XDG_DATA_HOME", Host("data"));
    ReloadConfiguration();
    const std::vector<Drive> drives = Drives();
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].hostDir, Host("data/hyperbale/A"));
    EXPECT_EQ(drives[0].capacity, kFloppyCapacity);
    EXPECT_EQ(drives[1].hostDir, Host("data/hyperbale/B"));
    EXPECT_EQ(drives[2].hostDir, "/");
    // The built-in floppies get their first disk when they are first used.
    EXPECT_EQ(DiskFree(1), static_cast<std::int32_t>(kFloppyCapacity));
    EXPECT_TRUE(HostExists("data/hyperbale/A/1"));
    std::string dosPath;
    ASSERT_EQ(HostToDosPath(Host("c"), dosPath), errNone);
    EXPECT_EQ(dosPath.substr(0, 3), "C:\\");
}

TEST_F(DrivesTest, AFullFloppyGivesShortWrites) {
    EXPECT_EQ(DiskFree(1), static_cast<std::int32_t>(kSmallDisk));
    File first;
    ASSERT_EQ(Create("A:\\FIRST.BIN", first), errNone);
    const std::string data(5000, 'x');
    std::uint32_t done = 0;
    ASSERT_EQ(first.Write(data.data(), 1000, done), errNone);
    EXPECT_EQ(done, 1000u);
    EXPECT_EQ(DiskFree(1), static_cast<std::int32_t>(kSmallDisk - 1024));  // whole clusters
    File second;
    ASSERT_EQ(Create("A:\\SECOND.BIN", second), errNone);
    ASSERT_EQ(second.Write(data.data(), 5000, done), errNone);
    EXPECT_EQ(done, 5000u);
    // FIRST.BIN may grow into its own cluster and the 2048 bytes still free.
    ASSERT_EQ(first.Write(data.data(), 5000, done), errNone);
    EXPECT_EQ(done, 24u + 2048u);
    EXPECT_EQ(DiskFree(1), 0);
    // SECOND.BIN still has the rest of its last cluster, then nothing.
    ASSERT_EQ(second.Write(data.data(), 1000, done), errNone);
    EXPECT_EQ(done, 120u);
    ASSERT_EQ(second.Write(data.data(), 1, done), errNone);
    EXPECT_EQ(done, 0u);
    // Overwriting inside a file needs no new space.
    ASSERT_EQ(second.Seek(0), errNone);
    ASSERT_EQ(second.Write(data.data(), 100, done), errNone);
    EXPECT_EQ(done, 100u);
    EXPECT_EQ(MakeDirectory("A:\\SUB"), errAccessDenied);
}

TEST_F(DrivesTest, AWriteProtectedDiskAsksTheHandlerThenFails) {
    MakeHostFile("a/1.protect");
    MakeHostFile("a/1/KEEP.TXT", "keep");
    ScriptedHandler handler;
    handler.answers = {CriticalAction::Retry, CriticalAction::Abort};
    handler.Install();
    File file;
    EXPECT_EQ(Create("A:\\NEW.TXT", file), errWriteProtected);
    ASSERT_EQ(handler.calls.size(), 2u);  // asked, retried, asked again, aborted
    EXPECT_EQ(handler.calls[0].code, ceWriteProtected);
    EXPECT_EQ(handler.calls[0].drive, 'A');
    EXPECT_TRUE(handler.calls[0].writing);
    EXPECT_FALSE(HostExists("a/1/NEW.TXT"));
    // Reading is allowed; every change is refused.
    handler.calls.clear();
    EXPECT_EQ(Open("A:\\KEEP.TXT", Access::Read, file), errNone);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(Erase("A:\\KEEP.TXT"), errWriteProtected);
    EXPECT_EQ(SetAttributes("A:\\KEEP.TXT", 0), errWriteProtected);
    EXPECT_EQ(MakeDirectory("A:\\SUB"), errWriteProtected);
    EXPECT_TRUE(HostExists("a/1/KEEP.TXT"));
}

TEST_F(DrivesTest, RetryRepeatsTheOperationOnceTheDiskIsFreed) {
    MakeHostFile("a/1.protect");
    ScriptedHandler handler;
    handler.answers = {CriticalAction::Retry};
    handler.beforeRetry = [this] { std::remove(Host("a/1.protect").c_str()); };
    handler.Install();
    File file;
    EXPECT_EQ(Create("A:\\NEW.TXT", file), errNone);
    EXPECT_EQ(handler.calls.size(), 1u);
    EXPECT_TRUE(HostExists("a/1/NEW.TXT"));
}

TEST_F(DrivesTest, ADriveOptionProtectsTheWholeDriveAndNoHandlerMeansFail) {
    machine_.UseDrives({{.letter = 'C', .writeProtected = true}});
    File file;
    EXPECT_EQ(Create("C:\\X.TXT", file), errWriteProtected);
    EXPECT_FALSE(HostExists("c/X.TXT"));
}

TEST_F(DrivesTest, AnEmptyDriveIsNotReadyUntilADiskGoesIn) {
    ASSERT_EQ(InsertDisk('A', 0), errNone);
    SearchRec rec;
    EXPECT_EQ(FindFirst("A:\\*.*", faAnyFile, rec), errNotReady);
    EXPECT_EQ(DiskFree(1), -1);
    ScriptedHandler handler;
    handler.answers = {CriticalAction::Retry};
    handler.beforeRetry = [] { ChangeDisk(); };  // the user presses Ctrl-F4, then "W"
    handler.Install();
    MakeHostFile("a/1/ON.DSK");
    EXPECT_EQ(FindFirst("A:\\*.*", faAnyFile, rec), errNone);
    EXPECT_EQ(rec.name, "ON.DSK");
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].code, ceNotReady);
    EXPECT_EQ(handler.calls[0].drive, 'A');
    EXPECT_FALSE(handler.calls[0].writing);
    // A disk directory that is not there is no disk either.
    ASSERT_EQ(InsertDisk('B', 7), errNone);
    EXPECT_EQ(MakeDirectory("B:\\X"), errNotReady);
    EXPECT_EQ(handler.calls.size(), 2u);
}

TEST_F(DrivesTest, ChangeDiskPutsTheNextDiskIntoTheDriveUsedLast) {
    File file;
    ASSERT_EQ(Create("A:\\VOLUME1.HBX", file), errNone);
    file.Close();
    ASSERT_EQ(ChangeDirectory("A:\\"), errNone);
    ASSERT_EQ(ChangeDisk(), errNone);
    EXPECT_EQ(CurrentDisk('A'), 2);
    EXPECT_TRUE(HostExists("a/2"));  // a blank disk
    SearchRec rec;
    EXPECT_EQ(FindFirst("A:\\VOLUME1.HBX", faAnyFile, rec), errNoMoreFiles);
    ASSERT_EQ(Create("A:\\VOLUME1.001", file), errNone);
    EXPECT_TRUE(HostExists("a/2/VOLUME1.001"));
    file.Close();
    // B: used now: the key changes B:'s disk.
    EXPECT_EQ(DiskFree(2), static_cast<std::int32_t>(kFloppyCapacity));
    ASSERT_EQ(ChangeDisk(), errNone);
    EXPECT_EQ(CurrentDisk('B'), 2);
    EXPECT_EQ(CurrentDisk('A'), 2);
    ASSERT_EQ(InsertDisk('A', 1), errNone);
    EXPECT_EQ(FindFirst("A:\\VOLUME1.HBX", faAnyFile, rec), errNone);
    EXPECT_EQ(ChangeDisk('C'), errInvalidDrive);
}

TEST_F(DrivesTest, ANumberedDiskGoesInAndANewOneIsBlank) {
    MakeHostFile("a/1/EINS.HBX");
    ASSERT_EQ(ChangeDirectory("A:\\"), errNone);
    ASSERT_EQ(ChangeDisk('A', 3), errNone);
    EXPECT_EQ(CurrentDisk('A'), 3);
    EXPECT_TRUE(HostExists("a/3"));
    EXPECT_FALSE(HostExists("a/2")) << "only the disk asked for is made";
    EXPECT_EQ(Names("A:\\*.*", faAnyFile), std::vector<std::string>{});
    ASSERT_EQ(ChangeDisk('a', 1), errNone);  // back to a disk written before
    EXPECT_EQ(Names("A:\\*.*", faAnyFile), std::vector<std::string>{"EINS.HBX"});
    for (const int refused : {0, -1, kMaxDisk + 1}) {
        EXPECT_EQ(ChangeDisk('A', refused), errInvalidDrive) << refused;
    }
    EXPECT_EQ(ChangeDisk('C', 2), errInvalidDrive);
    EXPECT_EQ(CurrentDisk('A'), 1);
    // After the last number the next disk is disk 1 again.
    ASSERT_EQ(ChangeDisk('A', kMaxDisk), errNone);
    ASSERT_EQ(ChangeDisk('A'), errNone);
    EXPECT_EQ(CurrentDisk('A'), 1);
}

TEST_F(DrivesTest, TheDisksOfADriveAreItsNumberedDirectoriesInNumberOrder) {
    for (const char* made : {"b/10", "b/2", "b/1", "b/007", "b/X", "b/1000"}) MakeHostDir(made);
    MakeHostFile("b/3");  // a file is no disk
    MakeHostFile("b/2.protect");
    EXPECT_EQ(DisksOf('B'), (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(DisksOf('b'), (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(DisksOf('C'), std::vector<int>{});
}

TEST_F(DrivesTest, TheDiskKeysActOnTheRemovableDriveUsedLast) {
    EXPECT_EQ(DiskChangeDrive(), 'A') << "none used yet: the first of the table";
    File file;
    ASSERT_EQ(Create("B:\\X.TXT", file), errNone);
    file.Close();
    EXPECT_EQ(DiskChangeDrive(), 'B');
    machine_.UseDrives({{.letter = 'C'}});
    EXPECT_EQ(DiskChangeDrive(), 0);
    EXPECT_EQ(ChangeDisk(), errInvalidDrive);
}

TEST_F(DrivesTest, FreeSpaceOfAFixedDriveComesFromTheHost) {
    const std::int32_t free = DiskFree(3);
    EXPECT_GT(free, 0);
    EXPECT_EQ(DiskFree(0), free);  // the current drive is C:
    EXPECT_EQ(DiskFree(26), -1);
    EXPECT_GT(DiskFreeAt("C:\\NEW.HBX"), 0);  // the file system that would hold it
    EXPECT_EQ(DiskFreeAt("A:\\NEW.HBX"), static_cast<std::int32_t>(kSmallDisk));
    EXPECT_EQ(DiskFreeAt("C:\\NODIR\\NEW.HBX"), -1);
}

TEST_F(DrivesTest, TheMachineStateIsSharedWithTheNextProcess) {
    MakeHostDir("c/WORK/SUB");
    ASSERT_EQ(ChangeDirectory("C:\\WORK"), errNone);
    EXPECT_EQ(RunHelper("cwd"), "C:\\WORK\n");
    EXPECT_EQ(RunHelper("cd SUB"), "");
    std::string cwd;
    ASSERT_EQ(GetCurrentDirectory(0, cwd), errNone);
    EXPECT_EQ(cwd, "C:\\WORK\\SUB");
    // The current drive and the disk in a drive are shared too.
    ASSERT_EQ(ChangeDirectory("A:\\"), errNone);
    EXPECT_EQ(CurrentDrive(), 'A');
    EXPECT_EQ(RunHelper("cwd"), "A:\\\n");
    ASSERT_EQ(ChangeDisk('A'), errNone);
    EXPECT_EQ(RunHelper("disk A"), "2\n");
    // Each drive keeps its own directory.
    ASSERT_EQ(GetCurrentDirectory('C', cwd), errNone);
    EXPECT_EQ(cwd, "C:\\WORK\\SUB");
    ASSERT_EQ(SetCurrentDrive('C'), errNone);
    EXPECT_EQ(RunHelper("cwd"), "C:\\WORK\\SUB\n");
}

TEST_F(DrivesTest, ADamagedStateFileLeadsNowhereOutsideTheDrive) {
    MakeHostFile("SECRET.TXT", "outside C:");
    std::ofstream(Host("machine")) << "drive C\ndir C \\..\n";
    File file;
    // The directory above the root is none: C: stays at its root, where there is no such file.
    EXPECT_EQ(Open("SECRET.TXT", Access::Read, file), errFileNotFound);
    std::ofstream(Host("machine")) << "garbage\n";
    std::string cwd;
    ASSERT_EQ(GetCurrentDirectory(0, cwd), errNone);
    EXPECT_EQ(cwd.substr(0, 2), "C:");
}

TEST_F(DrivesTest, ADamagedStateFileGivesOnlyPathsAProgramCouldHaveMade) {
    // What no program writes: each current directory comes back a full DOS path of its drive,
    // upper case and within the 66 characters of a directory (the root where the file's is
    // none), each letter upper case.
    MakeHostDir("c/WORK/SUB");
    const struct {
        const char* state;
        char drive;
        const char* directory;
    } cases[] = {
        {"drive C\ndir C \\WORK\\SUB\n", 'C', "C:\\WORK\\SUB"},
        {"drive c\ndir c \\WORK\\SUB\n", 'C', "C:\\WORK\\SUB"},
        {"drive C\ndir C \\work\\sub\n", 'C', "C:\\"},
        {"drive C\ndir C \\..\\..\\ETC\n", 'C', "C:\\"},
        {"drive C\ndir C \\WORK\\.\n", 'C', "C:\\"},
        {"drive C\ndir C \\WORK\\\n", 'C', "C:\\"},
        {"drive C\ndir C \\LANGERNAME\n", 'C', "C:\\"},
        {"drive A\ndir A \\", 'A', "A:\\"},
    };
    std::string longDir = "drive C\ndir C ";
    while (longDir.size() < 100) longDir += "\\SUB";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        std::ofstream(Host("machine")) << c.state;
        EXPECT_EQ(CurrentDrive(), c.drive);
        std::string cwd;
        ASSERT_EQ(GetCurrentDirectory(0, cwd), errNone);
        EXPECT_EQ(cwd, c.directory);
    }
    std::ofstream(Host("machine")) << longDir;
    std::string cwd;
    ASSERT_EQ(GetCurrentDirectory(0, cwd), errNone);
    EXPECT_EQ(cwd, "C:\\");
}

TEST_F(DrivesTest, AfterTheLastDiskNumberComesDiskOne) {
    std::ofstream(Host("machine")) << "drive C\ndisk A 999\nlast A\n";
    EXPECT_EQ(ChangeDisk(), errNone);
    EXPECT_EQ(CurrentDisk('A'), 1);
    // A number no program could have made does not overflow into a negative disk.
    std::ofstream(Host("machine")) << "drive C\ndisk A 2147483647\nlast A\n";
    EXPECT_EQ(ChangeDisk(), errNone);
    EXPECT_GE(CurrentDisk('A'), 1);
    EXPECT_LE(CurrentDisk('A'), kMaxDisk);
}

// The state file is written private, beside itself and renamed over it, never through a link
// someone put at the name it is written under.
TEST_F(DrivesTest, TheStateFileIsPrivateAndNeverWrittenThroughALink) {
    MakeHostFile("OTHER.TXT", "someone's file");
    std::filesystem::permissions(Host("OTHER.TXT"), std::filesystem::perms(0644));
    ASSERT_EQ(symlink(Host("OTHER.TXT").c_str(), Host("machine.new").c_str()), 0);
    EXPECT_NE(SaveMachineState(), errNone);
    EXPECT_EQ(testkit::ReadHostFile(Host("OTHER.TXT")), "someone's file");
    std::filesystem::remove(Host("machine.new"));
    MakeHostFile("machine.new", "left over");
    std::filesystem::permissions(Host("machine.new"), std::filesystem::perms(0644));
    ASSERT_EQ(SaveMachineState(), errNone);
    EXPECT_EQ(std::filesystem::status(Host("machine")).permissions(), std::filesystem::perms(0600));
}

TEST_F(DrivesTest, WithoutAStateFileTheHostDirectoryIsTheStart) {
    MakeHostDir("c/START/HERE");
    testkit::ScopedEnv noStateFile("HBX_MACHINE", std::nullopt);
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(Host("c/START/HERE").c_str()), 0);
    ReloadConfiguration();
    std::string cwd;
    ASSERT_EQ(GetCurrentDirectory(0, cwd), errNone);
    EXPECT_EQ(cwd, "C:\\START\\HERE");
    EXPECT_EQ(RunHelper("cwd"), "C:\\START\\HERE\n");
    // HBX_MACHINE naming a file that is not there yet: the same start, then the file holds it.
    noStateFile.Set("HBX_MACHINE", Host("later"));
    ReloadConfiguration();
    ASSERT_EQ(GetCurrentDirectory(0, cwd), errNone);
    EXPECT_EQ(cwd, "C:\\START\\HERE");
    ASSERT_EQ(SaveMachineState(), errNone);
    EXPECT_TRUE(HostExists("later"));
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(RunHelper("cwd"), "C:\\START\\HERE\n");
}

}  // namespace
}  // namespace dos::testing
