// The kit leaves nothing behind: no directory, no variable naming one, no DOS layer still
// reading a removed machine.
#include "tests/kit/kit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/dos/dos.h"

namespace testkit {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

// Keeps an unset variable (std::nullopt) apart from an empty one, and copies the value so that
// later changes to the environment do not touch it.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(TempDir, IsNewAndGoesWithEverythingBelowIt) {
    fs::path kept;
    {
        TempDir dir("hbx-kit");
        // The same prefix twice, so the two names can differ only in the part that replaces the
        // X's.
        TempDir other("hbx-kit");
        EXPECT_NE(dir.path(), other.path());
        EXPECT_TRUE(fs::is_directory(dir.path()));
        EXPECT_THAT(dir.path().filename().string(), StartsWith("hbx-kit-"));
        WriteHostFile(dir / "a/b/c.txt", "deep");
        EXPECT_EQ(ReadHostFile(dir / "a/b/c.txt"), "deep");
        // A copy of the path, kept outside the block to be checked once dir is gone.
        kept = dir.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ScopedEnv, PutsBackWhatWasThereAndUnsetsWhatWasUnset) {
    ::setenv("HBX_KIT_SET", "before", 1);
    ::unsetenv("HBX_KIT_UNSET");
    {
        ScopedEnv env("HBX_KIT_SET", std::nullopt);
        env.Set("HBX_KIT_UNSET", "new");
        env.Set("HBX_KIT_SET", "second");  // the value before the first Set comes back
        EXPECT_EQ(Env("HBX_KIT_SET"), "second");
        EXPECT_EQ(Env("HBX_KIT_UNSET"), "new");
    }
    EXPECT_EQ(Env("HBX_KIT_SET"), "before");
    // Unset is not the same as empty: setting the variable to "" here would fail the test.
    EXPECT_EQ(Env("HBX_KIT_UNSET"), std::nullopt);
    ::unsetenv("HBX_KIT_SET");
}

TEST(DosMachine, ItsDrivesAreTheTableAndCIsTheCurrentDirectory) {
    DosMachine machine({{.letter = 'C'},
                        {.letter = 'A', .removable = true, .capacity = 8192},
                        {.letter = 'B', .removable = true, .writeProtected = true}});
    EXPECT_EQ(Env("HBX_DRIVES"), machine.driveTable().string());
    EXPECT_EQ(Env("HBX_MACHINE"), machine.stateFile().string());
    EXPECT_EQ(Env("HBX_MEMORY"), std::nullopt);
    // The drives come back in letter order, A, B, C, although the table lists C first; the indexes
    // below follow that order.
    const std::vector<dos::Drive> drives = dos::Drives();
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].hostDir, machine.DriveDir('A').string());
    EXPECT_EQ(drives[0].capacity, 8192u);
    EXPECT_FALSE(drives[0].writeProtected);
    // B was given no capacity, so the table line names none and the DOS layer's default applies.
    EXPECT_EQ(drives[1].capacity, dos::kFloppyCapacity);
    EXPECT_TRUE(drives[1].writeProtected);
    EXPECT_FALSE(drives[2].removable);
    EXPECT_EQ(drives[2].hostDir, (machine.root() / "c").string());
    // DOS drive numbers start at 1 for A, and the free space equals the capacity given for A
    // above. In the GetCurrentDirectory call below, 0 stands for the current drive.
    EXPECT_EQ(dos::DiskFree(1), 8192);  // disk 1 is in the drive, empty
    std::string cwd;
    ASSERT_EQ(dos::GetCurrentDirectory(0, cwd), dos::errNone);
    EXPECT_EQ(cwd, "C:\\");
}

TEST(DosMachine, HostPathsKeepTheNamesAsWritten) {
    DosMachine machine({{.letter = 'C'}, {.letter = 'A', .removable = true}});
    EXPECT_EQ(machine.HostPath("C:\\WORK\\tmpaHBX.&&&"), machine.root() / "c/WORK/tmpaHBX.&&&");
    // The drive letter may be in either case, and a removable drive leads to the directory of its
    // disk 1.
    EXPECT_EQ(machine.HostPath("a:\\X.TXT"), machine.root() / "a/1/X.TXT");
    EXPECT_EQ(machine.HostPath("C:\\"), machine.root() / "c");
    // Three refusals: a drive the machine lacks, a path relative to a drive's current directory,
    // and a letter without a colon.
    EXPECT_THROW(machine.HostPath("D:\\X.TXT"), std::invalid_argument);
    EXPECT_THROW(machine.HostPath("C:X.TXT"), std::invalid_argument);
    EXPECT_THROW(machine.HostPath("C"), std::invalid_argument);
    ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::errNone);
    dos::File file;
    // Created in lower case through the DOS layer and then looked for in upper case on the host.
    // HostPath does not change the name, so on a case-sensitive file system this shows that the
    // layer stores it in upper case.
    ASSERT_EQ(dos::Create("C:\\neu.txt", file), dos::errNone);
    file.Close();
    EXPECT_TRUE(fs::exists(machine.HostPath("C:\\NEU.TXT")));
}

// At its end the variables, the handler and the DOS layer are what they were before it.
TEST(DosMachine, ItsEndLeavesTheSettingsAsTheyWere) {
    // The outer settings differ from the machine's in every respect checked: drive D instead of C,
    // no state file, another memory budget and a handler that counts its calls. Anything the
    // machine left behind would show.
    TempDir outer("hbx-kit");
    WriteHostFile(outer / "drives", "D: \"" + outer.path().string() + "\"\n");
    ScopedEnv env("HBX_DRIVES", (outer / "drives").string());
    env.Set("HBX_MACHINE", std::nullopt);
    env.Set("HBX_MEMORY", "100000");
    dos::ReloadConfiguration();
    int outerHandlerCalls = 0;
    dos::SetCriticalHandler([&](const dos::CriticalError&) {
        ++outerHandlerCalls;
        return dos::CriticalAction::Abort;
    });
    fs::path root;
    {
        DosMachine machine;
        root = machine.root();
        // SetCriticalHandler returns the handler it replaces, so installing an empty one also
        // tells whether there was one.
        EXPECT_FALSE(dos::SetCriticalHandler({}));  // none while the machine lives
        EXPECT_EQ(dos::MaxAvail(), dos::kDefaultMemoryBudget);
        ASSERT_EQ(dos::SaveMachineState(), dos::errNone);
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(Env("HBX_DRIVES"), (outer / "drives").string());
    EXPECT_EQ(Env("HBX_MACHINE"), std::nullopt);
    EXPECT_EQ(Env("HBX_MEMORY"), "100000");
    ASSERT_EQ(dos::Drives().size(), 1u);
    EXPECT_EQ(dos::Drives()[0].letter, 'D');
    EXPECT_EQ(dos::MaxAvail(), 100000u);
    // Taking the handler out serves two ends: calling it and seeing the count rise shows that it
    // is the outer one, and it no longer stays installed once the local counter it refers to is
    // gone.
    dos::CriticalHandler handler = dos::SetCriticalHandler({});
    ASSERT_TRUE(handler);
    handler({});
    EXPECT_EQ(outerHandlerCalls, 1);
    // Restored by hand because the reload has to see the old variables; env's destructor would run
    // after it, leaving the DOS layer with a drive table whose directory is about to be removed.
    env.Restore();
    dos::ReloadConfiguration();
}

}  // namespace
}  // namespace testkit
