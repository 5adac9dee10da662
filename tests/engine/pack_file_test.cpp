// PackFile through its output seam, in this process: a file that changes while it is packed
// still gives an entry that holds exactly the bytes packed, and the output can be swapped.
#include "engine/pack_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "common/common.h"
#include "platform/console/console.h"
#include "tests/engine/archive_builder.h"
#include "tests/kit/kit.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kFileTime = 1735734324;

// The plain output, with something done to the source after the entry's first block.
class ChangingSourceOutput : public engine::ArchiveOutput {
public:
    ChangingSourceOutput(dos::File& archive, std::function<void()> change)
        : ArchiveOutput(archive), change_(std::move(change)) {}
    void WriteBlock(std::span<const std::uint8_t> block) override {
        engine::ArchiveOutput::WriteBlock(block);
        if (++blocks_ == 1) change_();
    }

private:
    std::function<void()> change_;
    int blocks_ = 0;
};

class PackFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::ResetHeadless();
        state_.archivePath = "C:\\ARCHIV.HBX";
        state_.method = 1;  // Fast: one block after the other, each read when its turn comes
    }
    fs::path Source() const { return machine_.HostPath("C:\\DATEI.BIN"); }

    void WriteSource(const Bytes& data) const {
        testkit::WriteHostFile(Source(), data);
        const timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Source().c_str(), times, 0), 0);
    }

    // Packs DATEI.BIN into a new archive (header written here) and returns its bytes.
    Bytes PackInto(engine::EntryOutput& output) {
        common::IoState& io = state_.io;
        io.workFilePath = "C:\\NEU.HBX";
        EXPECT_EQ(dos::Create(io.workFilePath, io.workFile), dos::errNone);
        const formats::ArchiveHeaderBytes header = formats::WriteArchiveHeader({});
        common::WriteBlock(io.workFile, header.data(), formats::kArchiveHeaderSize);
        codec::FilePacker packer(codec::CompressionMethod::Fast);
        EXPECT_EQ(engine::PackFile(state_, packer, "C:\\DATEI.BIN", output),
                  engine::PackOutcome::Packed);
        EXPECT_EQ(io.workFile.Close(), dos::errNone);
        const std::string bytes = testkit::ReadHostFile(machine_.HostPath("C:\\NEU.HBX"));
        return {bytes.begin(), bytes.end()};
    }

    testkit::DosMachine machine_;
    engine::EngineState state_;
};

TEST_F(PackFileTest, AFileThatChangesGivesTheEntryOfTheBytesPacked) {
    struct Case {
        const char* what;
        std::uintmax_t sizeAfterFirstBlock;
        std::size_t packed;
    };
    const Case cases[] = {
        {"cut after the bytes read", 50000, 50000},
        {"cut into the bytes read", 20000, 32000},
        {"grown", 150000, 100000},  // no more than the size taken at open
    };
    const Bytes original = NoiseData(100000, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSource(original);
        ChangingSourceOutput output(state_.io.workFile,
                                    [&] { fs::resize_file(Source(), c.sizeAfterFirstBlock); });
        const Bytes archive = PackInto(output);

        ArchiveMember member;
        member.name = "DATEI";
        member.extension = "BIN";
        member.data.assign(original.begin(),
                           original.begin() + static_cast<std::ptrdiff_t>(c.packed));
        member.writer = Writer::Fast;
        member.dateTime = static_cast<std::int32_t>(dos::PackedFromUnixTime(kFileTime));
        ArchiveBuilder expected;
        expected.Add(member);
        EXPECT_EQ(archive, expected.bytes());
        EXPECT_EQ(state_.processedBytes, c.packed);
        state_.processedBytes = 0;
    }
}

}  // namespace
}  // namespace engine_test
