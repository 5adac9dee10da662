// CopyEntryBlock, CopyTempToArchive and the fatal ends, on a temporary drive table:
// C: a host directory, A: a small removable disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/common.h"
#include "platform/console/console.h"
#include "tests/kit/kit.h"

namespace common {
namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

using testkit::ReadHostFile;
using testkit::WriteHostFile;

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
        Io() = IoState{};
        Io().workDir = "C:\\WORK\\";
    }
    void TearDown() override { Io() = IoState{}; }

    // Opens archiveFile on `archive` and workFile on a new temporary archive.
    void OpenBoth(const std::string& archive) {
        ASSERT_EQ(dos::Open(archive, dos::Access::Read, Io().archiveFile), dos::errNone);
        Io().workFilePath = "C:\\WORK\\tmpaHBX.&&&";
        ASSERT_EQ(dos::Create(Io().workFilePath, Io().workFile), dos::errNone);
    }

    static constexpr std::uint32_t kFloppy = 16384;
    testkit::DosMachine machine_{
        {{.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = kFloppy}}};
};

TEST_F(CopyTest, EntryBlockCopiesInPiecesToTheEnd) {
    const std::string archive = Pattern(40000);
    WriteHostFile(machine_.HostPath("C:\\OLD.HBX"), archive);
    OpenBoth("C:\\OLD.HBX");
    WriteBlock(Io().workFile, "HEAD", 4);
    Io().workFile.Seek(0);  // CopyEntryBlock appends wherever the file stands
    Io().entryStart = 100;
    Io().entryLength = 32769;
    EXPECT_TRUE(CopyEntryBlock());
    Io().workFile.Close();
    EXPECT_EQ(ReadHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")),
              "HEAD" + archive.substr(100, 32769));
}

TEST_F(CopyTest, EntryBlockStopsAtTheEndOfATruncatedArchive) {
    const std::string archive = Pattern(500);
    WriteHostFile(machine_.HostPath("C:\\OLD.HBX"), archive);
    OpenBoth("C:\\OLD.HBX");
    Io().entryStart = 400;
    Io().entryLength = 100000;  // the header promises more than the file holds
    EXPECT_FALSE(CopyEntryBlock());
    Io().workFile.Close();
    EXPECT_EQ(ReadHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")), archive.substr(400));
}

TEST_F(CopyTest, TempArchiveReplacesTheArchive) {
    WriteHostFile(machine_.HostPath("C:\\ARCHIV.HBX"), "old archive");
    WriteHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&"), Pattern(70000));
    ASSERT_EQ(dos::Open("C:\\ARCHIV.HBX", dos::Access::ReadWrite, Io().archiveFile), dos::errNone);
    Io().archivePath = "C:\\ARCHIV.HBX";
    Io().archiveDrive = 3;
    Io().workFilePath = "C:\\WORK\\tmpaHBX.&&&";
    EXPECT_TRUE(CopyTempToArchive());
    EXPECT_EQ(ReadHostFile(machine_.HostPath("C:\\ARCHIV.HBX")), Pattern(70000));
    EXPECT_FALSE(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")));
    EXPECT_EQ(std::distance(fs::directory_iterator(machine_.HostPath("C:\\")), {}),
              2);  // ARCHIV.HBX, WORK
    EXPECT_FALSE(Io().archiveFile.IsOpen());
    EXPECT_THAT(console::RowText(9), HasSubstr("Kopiere auf tempor"));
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
        fs::remove_all(machine_.HostPath("A:\\"));
        fs::create_directories(machine_.HostPath("A:\\"));
        WriteHostFile(machine_.HostPath("A:\\ARCHIV.HBX"), "old");
        WriteHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&"), Pattern(c.size));
        console::ResetHeadless();
        ASSERT_TRUE(console::InjectKeys("Enter"));
        ASSERT_EQ(dos::Open("A:\\ARCHIV.HBX", dos::Access::Read, Io().archiveFile), dos::errNone);
        Io().archivePath = "A:\\ARCHIV.HBX";
        Io().archiveDrive = 1;
        Io().workFilePath = "C:\\WORK\\tmpaHBX.&&&";
        ASSERT_EQ(dos::DiskFree(1), static_cast<std::int32_t>(kFloppy - 512));
        EXPECT_EQ(CopyTempToArchive(), c.copied) << c.size;
        EXPECT_FALSE(Io().archiveFile.IsOpen());
        EXPECT_EQ(ReadHostFile(machine_.HostPath("A:\\ARCHIV.HBX")).size(), c.copied ? c.size : 3u);
        EXPECT_EQ(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")), !c.copied) << c.size;
        if (!c.copied) {
            // 68 characters: cut to the 59 inside the box.
            EXPECT_THAT(
                console::RowText(9),
                HasSubstr("║Nicht genügend Speicher zum kopieren von C:\\WORK\\TMPAHBX.&&║"));
        }
    }
}

TEST_F(CopyTest, FailedCopyRemovesOnlyThePartialCopy) {
    WriteHostFile(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&"), Pattern(1000));
    fs::create_directories(machine_.HostPath("C:\\ZIEL\\BELEGT"));  // the rename cannot replace it
    EXPECT_EXIT(
        {
            console::InjectKeys("Enter");
            Io().archivePath = "C:\\ZIEL";
            Io().archiveDrive = 3;
            Io().workFilePath = "C:\\WORK\\tmpaHBX.&&&";
            CopyTempToArchive();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")));
    EXPECT_TRUE(fs::is_directory(machine_.HostPath("C:\\ZIEL\\BELEGT")));
    EXPECT_EQ(std::distance(fs::directory_iterator(machine_.HostPath("C:\\")), {}),
              2);  // WORK, ZIEL
}

TEST_F(CopyTest, DiskFullDeletesTheWorkFile) {
    EXPECT_EXIT(
        {
            console::InjectKeys("Enter");
            Io().workFilePath = "A:\\VOLL.DAT";
            if (dos::Create(Io().workFilePath, Io().workFile) != dos::errNone) std::exit(5);
            const std::string bytes = Pattern(kFloppy + 1);
            WriteBlock(Io().workFile, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            std::exit(6);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_FALSE(fs::exists(machine_.HostPath("A:\\VOLL.DAT")));
}

TEST_F(CopyTest, IoErrorKeepsAnOrdinaryWorkFile) {
    EXPECT_EXIT(
        {
            console::InjectKeys("Enter");
            Io().workFilePath = "C:\\WORK\\tmpaHBX.&&&";
            if (dos::Create(Io().workFilePath, Io().workFile) != dos::errNone) std::exit(5);
            dos::File missing;
            CheckIO(dos::Open("C:\\FEHLT.DAT", dos::Access::Read, missing));
            std::exit(6);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(fs::exists(machine_.HostPath("C:\\WORK\\TMPAHBX.&&&")));
}

}  // namespace
}  // namespace common
