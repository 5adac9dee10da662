// CopyEntryBlock, CopyTempToArchive and the fatal ends, on a temporary drive table:
// C: a host directory, A: a small removable disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <thread>

#include "common/common.h"
#include "platform/console/console.h"
#include "tests/kit/kit.h"

namespace common {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;
using testkit::ReadHostFile;
using testkit::WriteHostFile;

// i * 7 alone repeats after 256 bytes; i / 251 adds a slow shift that breaks this period, so byte
// 0 is 0 but byte 256 is 1. A piece copied from a wrong offset is then likely to show. Equal sizes
// give equal bytes, so the tests call this again to get the expected contents.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

class CopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(machine_.HostPath("C:\\WORK"));
        console::ResetHeadless();
        io_.workDir = "C:\\WORK\\";
    }

    // Opens archiveFile on `archive` and workFile on a new temporary archive.
    void OpenBoth(const std::string& archive) {
        ASSERT_EQ(dos::Open(archive, dos::Access::Read, io_.archiveFile), dos::errNone);
        io_.workFilePath = "C:\\WORK\\tmpaHBX.&&&";
        ASSERT_EQ(dos::Create(io_.workFilePath, io_.workFile), dos::errNone);
    }

    static constexpr std::uint32_t kFloppy = 16384;
    testkit::DosMachine machine_{
        {{.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = kFloppy}}};
    // Declared after machine_, so it is destroyed first and its files go before the drives they
    // are on.
    IoState io_;
};

TEST_F(CopyTest, EntryBlockCopiesInPiecesToTheEnd) {
    const std::string archive = Pattern(40000);
    WriteHostFile(machine_.HostPath("C:\\OLD.HBX"), archive);
    OpenBoth("C:\\OLD.HBX");
    WriteBlock(io_.workFile, "HEAD", 4);
    io_.workFile.Seek(0);  // CopyEntryBlock appends wherever the file stands
    // Takes bytes 100 to 32868 of 40000, so the end of the archive is not reached and the result
    // is true.
    EXPECT_TRUE(CopyEntryBlock(io_, 100, 32769));
    io_.workFile.Close();
    EXPECT_EQ(ReadHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")),
              "HEAD" + archive.substr(100, 32769));
}

TEST_F(CopyTest, EntryBlockStopsAtTheEndOfATruncatedArchive) {
    const std::string archive = Pattern(500);
    WriteHostFile(machine_.HostPath("C:\\OLD.HBX"), archive);
    OpenBoth("C:\\OLD.HBX");
    // The header promises more than the file holds.
    EXPECT_FALSE(CopyEntryBlock(io_, 400, 100000));
    io_.workFile.Close();
    // The 100 bytes from 400 to the end are still written; the shortage is reported by the result
    // alone.
    EXPECT_EQ(ReadHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")), archive.substr(400));
}

TEST_F(CopyTest, TempArchiveReplacesTheArchive) {
    WriteHostFile(machine_.HostPath("C:\\ARCHIV.HBX"), "old archive");
    WriteHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&"), Pattern(70000));
    // The archive is handed over open, and the check below expects the call to have closed it.
    ASSERT_EQ(dos::Open("C:\\ARCHIV.HBX", dos::Access::ReadWrite, io_.archiveFile), dos::errNone);
    io_.archivePath = "C:\\ARCHIV.HBX";
    io_.archiveDrive = 3;
    io_.workFilePath = "C:\\WORK\\tmpaHBX.&&&";
    EXPECT_TRUE(CopyTempToArchive(io_));
    EXPECT_EQ(ReadHostFile(machine_.HostPath("C:\\ARCHIV.HBX")), Pattern(70000));
    EXPECT_FALSE(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")));
    // A third entry would be a leftover of the copying.
    EXPECT_EQ(std::distance(fs::directory_iterator(machine_.HostPath("C:\\")), {}),
              2);  // ARCHIV.HBX, WORK
    EXPECT_FALSE(io_.archiveFile.IsOpen());
    EXPECT_THAT(console::RowText(9), HasSubstr("Kopiere auf tempor"));
}

// The copy that replaces the archive (the shell's rebuilds, the engine's copy back) takes its
// mode: a private archive stays private, on the work directory's drive and on A:.
TEST_F(CopyTest, TheCopyTakesTheArchivesMode) {
    for (const char* archive : {"C:\\ARCHIV.HBX", "A:\\ARCHIV.HBX"}) {
        SCOPED_TRACE(archive);
        WriteHostFile(machine_.HostPath(archive), "old archive");
        fs::permissions(machine_.HostPath(archive), fs::perms::owner_read | fs::perms::owner_write);
        WriteHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&"), Pattern(7000));
        io_.archivePath = archive;
        // 'A' is 65, so this gives 1 for A: and 3 for C:, the numbers that the other tests set
        // directly.
        io_.archiveDrive = static_cast<std::uint8_t>(archive[0] - 64);
        io_.workFilePath = "C:\\WORK\\TMPAHBX.&&&";
        // archiveFile was not opened in this test: the call manages with the paths and the drive
        // number.
        ASSERT_TRUE(CopyTempToArchive(io_));
        EXPECT_EQ(ReadHostFile(machine_.HostPath(archive)), Pattern(7000));
        EXPECT_EQ(fs::status(machine_.HostPath(archive)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Free space on A: is the capacity less the clusters in use (old archive: 1 cluster).
TEST_F(CopyTest, TempArchiveNeedsMoreFreeSpaceThanItsSize) {
    struct Case {
        std::size_t size;
        bool copied;
    };
    const Case cases[] = {
        {kFloppy - 512, false},  // exactly the free space: refused
        {kFloppy - 513, true},
    };
    for (const Case& c : cases) {
        // The old archive must be the one file on A:, or the free space asserted below would not
        // come to 16384 - 512 = 15872.
        fs::remove_all(machine_.HostPath("A:\\"));
        fs::create_directories(machine_.HostPath("A:\\"));
        WriteHostFile(machine_.HostPath("A:\\ARCHIV.HBX"), "old");
        WriteHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&"), Pattern(c.size));
        console::ResetHeadless();
        // Queued beforehand, because the call runs in this thread and nothing could press a key
        // for the message box meanwhile.
        ASSERT_TRUE(console::InjectKeys("Enter"));
        ASSERT_EQ(dos::Open("A:\\ARCHIV.HBX", dos::Access::Read, io_.archiveFile), dos::errNone);
        io_.archivePath = "A:\\ARCHIV.HBX";
        io_.archiveDrive = 1;
        io_.workFilePath = "C:\\WORK\\tmpaHBX.&&&";
        ASSERT_EQ(dos::DiskFree(1), static_cast<std::int32_t>(kFloppy - 512));
        // 15872 bytes are refused and 15871 are copied: the free space must exceed the size, not
        // just equal it.
        EXPECT_EQ(CopyTempToArchive(io_), c.copied) << c.size;
        EXPECT_FALSE(io_.archiveFile.IsOpen());
        EXPECT_EQ(ReadHostFile(machine_.HostPath("A:\\ARCHIV.HBX")).size(), c.copied ? c.size : 3u);
        // A refusal leaves both sides as they were, the 3 old bytes in the archive and the
        // temporary file; a success removes the latter.
        EXPECT_EQ(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")), !c.copied) << c.size;
        if (!c.copied) {
            // 68 characters: cut to the 59 inside the box.
            EXPECT_THAT(
                console::RowText(9),
                HasSubstr("║Nicht genügend Speicher zum kopieren von C:\\WORK\\TMPAHBX.&&║"));
        }
    }
}

// The copy-back that every rebuild ends in (the engine's and the shell's own) killed with
// SIGKILL at seeded moments of a copy of 2 MB: the archive is the old one or the new one,
// never a mix, and the next copy-back succeeds and leaves no copy behind.
TEST_F(CopyTest, AKilledCopyBackLeavesTheOldArchiveOrTheNewOne) {
    const std::string fresh = Pattern(2u << 20);
    const fs::path archive = machine_.HostPath("C:\\ARCHIV.HBX");
    const fs::path temporary = machine_.HostPath("C:\\WORK\\TMPAHBX.&&&");
    const auto copyBack = [this] {
        io_.archivePath = "C:\\ARCHIV.HBX";
        io_.archiveDrive = 3;
        io_.workFilePath = "C:\\WORK\\tmpaHBX.&&&";
        return CopyTempToArchive(io_);
    };
    // Restores the starting state and runs one copy in a child process. stdio is flushed first, or
    // the child would inherit pending output that could then be written twice. The child leaves by
    // _exit, which skips destructors and exit handlers, so it does not run the fixture's teardown
    // on directories it shares with this process.
    const auto start = [&] {
        WriteHostFile(archive, "old archive");
        WriteHostFile(temporary, fresh);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) _exit(copyBack() ? 0 : 1);
        return child;
    };
    // An undisturbed run gives the time scale. It includes writing both files and the fork, so a
    // moment drawn from this range can also fall after the copy has finished.
    const auto whole = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_EQ(waitpid(start(), &status, 0) > 0 && WIFEXITED(status) && WEXITSTATUS(status), 0);
    const auto length = std::chrono::steady_clock::now() - whole;
    ASSERT_EQ(ReadHostFile(archive), fresh);

    // The seed fixes the random sequence, but the range is the measured length, so the actual
    // moments still vary from run to run.
    std::mt19937 random(15);
    int killedBeforeTheRename = 0;
    for (int moment = 0; moment < 8; ++moment) {
        SCOPED_TRACE(moment);
        const pid_t child = start();
        std::this_thread::sleep_for(
            std::uniform_int_distribution<long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(length).count())(random) *
            std::chrono::microseconds(1));
        // A child that has already ended stays a zombie until waitpid, so its pid cannot have
        // passed to another process. The wait also makes sure the child is gone before the files
        // are read.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        const std::string left = ReadHostFile(archive);
        EXPECT_TRUE(left == "old archive" || left == fresh) << left.size();
        if (left == "old archive") {
            // The temporary archive must be whole as long as the old archive stands, because the
            // retry below copies from it.
            EXPECT_EQ(ReadHostFile(temporary), fresh);
        }

        if (left == "old archive") {
            ++killedBeforeTheRename;
            // The retry runs in the test's own process and has to cope with whatever the killed
            // copy left behind.
            ASSERT_TRUE(copyBack());
            EXPECT_EQ(ReadHostFile(archive), fresh);
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(machine_.HostPath("C:\\")))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order. When the new archive was already in place there
        // was no retry, so the killed run itself must have left nothing extra.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"ARCHIV.HBX", "WORK"}));
    }
    // Without a kill that left the old archive standing, the retry would not have been exercised
    // at all.
    EXPECT_GT(killedBeforeTheRename, 0);
}

// The fatal ends in this process: the error as CatchFatal hands it back, then the program's
// end (box, files, exit code) as FatalEnd makes it.
TEST_F(CopyTest, FailedCopyRemovesTheCopyAndTheTemporaryArchiveOnly) {
    WriteHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&"), Pattern(1000));
    fs::create_directories(machine_.HostPath("C:\\ZIEL\\BELEGT"));  // the rename cannot replace it
    ASSERT_TRUE(console::InjectKeys("Enter"));
    io_.archivePath = "C:\\ZIEL";
    io_.archiveDrive = 3;
    io_.workFilePath = "C:\\WORK\\tmpaHBX.&&&";
    // This failure leaves CopyTempToArchive as a fatal error, whereas too little free space is
    // reported by a result of false.
    const std::optional<FatalError> fatal = CatchFatal(io_, [this] { CopyTempToArchive(io_); });
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->kind, FatalError::Kind::IoError);
    EXPECT_EQ(FatalEnd(io_, *fatal), 1);
    EXPECT_FALSE(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")));
    EXPECT_TRUE(fs::is_directory(machine_.HostPath("C:\\ZIEL\\BELEGT")));
    EXPECT_EQ(std::distance(fs::directory_iterator(machine_.HostPath("C:\\")), {}),
              2);  // WORK, ZIEL
}

TEST_F(CopyTest, DiskFullDeletesTheWorkFile) {
    ASSERT_TRUE(console::InjectKeys("Enter"));
    io_.workFilePath = "A:\\VOLL.DAT";
    ASSERT_EQ(dos::Create(io_.workFilePath, io_.workFile), dos::errNone);
    // 16385 bytes, one more than A: can hold. WriteBlock raises the error itself, with no CheckIO
    // around it.
    const std::string bytes = Pattern(kFloppy + 1);
    const std::optional<FatalError> fatal = CatchFatal(io_, [&] {
        WriteBlock(io_.workFile, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    });
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->kind, FatalError::Kind::DiskFull);
    EXPECT_EQ(FatalEnd(io_, *fatal), 1);
    EXPECT_FALSE(fs::exists(machine_.HostPath("A:\\VOLL.DAT")));
}

TEST_F(CopyTest, IoErrorKeepsAnOrdinaryWorkFile) {
    ASSERT_TRUE(console::InjectKeys("Enter"));
    io_.workFilePath = "C:\\WORK\\tmpaHBX.&&&";
    ASSERT_EQ(dos::Create(io_.workFilePath, io_.workFile), dos::errNone);
    const std::optional<FatalError> fatal = CatchFatal(io_, [] {
        dos::File missing;
        CheckIO(dos::Open("C:\\FEHLT.DAT", dos::Access::Read, missing));
    });
    ASSERT_TRUE(fatal);
    // Compares the whole error: its kind, the code that CheckIO was given, and an empty last
    // member.
    EXPECT_EQ(*fatal, (FatalError{FatalError::Kind::IoError, dos::errFileNotFound, {}}));
    EXPECT_EQ(FatalEnd(io_, *fatal), 1);
    // The same path is gone after the failed CopyTempToArchive above, so the name alone does not
    // decide; here the error comes from another file and the work file stays.
    EXPECT_TRUE(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")));
}

}  // namespace
}  // namespace common
