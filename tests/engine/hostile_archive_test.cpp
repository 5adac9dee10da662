// Damaged and hostile archives: every run ends with its message and exit code 0, 1 or 2, writes
// nothing outside the target directory, leaves no temporary file and never hangs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/startup.h"
#include "formats/archive_format.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// A small archive: a comment, a coded entry with a stored path, a fixed-code entry, a stored
// one (about 170 bytes).
struct SmallArchive {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> offsets;

    SmallArchive() {
        ArchiveBuilder builder("K");
        ArchiveMember coded;
        coded.name = "EINS";
        coded.storedPath = "P\\";
        const std::string repeated = "abcabcabcabcabcabcabcabcabcabcabcabcabc\r\n";
        coded.data.assign(repeated.begin(), repeated.end());
        coded.writer = Writer::Normal;
        offsets.push_back(builder.Add(coded));
        ArchiveMember fixed = coded;
        fixed.name = "ZWEI";
        fixed.storedPath.clear();
        fixed.writer = Writer::SuperFast;
        offsets.push_back(builder.Add(fixed));
        ArchiveMember stored = fixed;
        stored.name = "DREI";
        stored.data = NoiseData(3, 1);
        stored.writer = Writer::Stored;
        offsets.push_back(builder.Add(stored));
        bytes = builder.bytes();
    }
    // The coded entries really are coded: their data is shorter than the file.
    bool codedAsMeant() const {
        for (int entry = 0; entry < 2; ++entry) {
            const auto header = formats::ReadEntryHeader(std::span(bytes).subspan(offsets[entry]));
            if (!header || header->totalLength - header->fixedLength() >= header->fileSize)
                return false;
        }
        return true;
    }
};

formats::Request ExtractAll(const std::vector<std::uint32_t>& offsets) {
    formats::Request request;
    request.word = "extractpath";
    request.archivePath = "C:\\ARCHIV.HBX";
    request.targetDir = "C:\\OUT\\";
    request.options.askOverwrite = false;
    for (const std::uint32_t offset : offsets) {
        request.workList.push_back(formats::FormatOffsetRecord(offset));
    }
    return request;
}

// Runs the extraction of `archive` and checks what every run must keep to.
void ExpectContained(const TempMachine& machine, const std::vector<std::uint8_t>& archive,
                     const std::vector<std::uint32_t>& offsets, const std::string& what) {
    fs::remove_all(machine.c() / "OUT");
    fs::create_directories(machine.c() / "OUT");
    testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", archive);
    const int exitCode = machine.RunForked(ExtractAll(offsets), "Enter Enter Enter Enter");
    EXPECT_TRUE(exitCode == 0 || exitCode == 1 || exitCode == engine::kExitEntriesFailed)
        << what << ": exit code " << exitCode;
    for (const std::string& file : machine.Files()) {
        const bool inside =
            file.rfind("c/OUT/", 0) == 0 || file == "c/ARCHIV.HBX" || file == "a/1/";
        EXPECT_TRUE(inside) << what << ": " << file;
        EXPECT_THAT(file, Not(HasSubstr("HBXTMP"))) << what;
    }
}

TEST(HostileArchive, TruncatedAtEveryPosition) {
    const SmallArchive archive;
    ASSERT_TRUE(archive.codedAsMeant());
    TempMachine machine;
    for (std::size_t size = 0; size < archive.bytes.size(); ++size) {
        const std::vector<std::uint8_t> cut(
            archive.bytes.begin(), archive.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        ExpectContained(machine, cut, archive.offsets, "cut at " + std::to_string(size));
    }
}

TEST(HostileArchive, FlippedBits) {
    const SmallArchive archive;
    TempMachine machine;
    // Every third byte, a different bit each time: every header field and block is hit.
    for (std::size_t at = 0; at < archive.bytes.size(); at += 3) {
        std::vector<std::uint8_t> flipped = archive.bytes;
        flipped[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        ExpectContained(machine, flipped, archive.offsets, "bit flipped at " + std::to_string(at));
    }
}

TEST(HostileArchive, HeaderLengthsThatLie) {
    const SmallArchive archive;
    TempMachine machine;
    struct Case {
        const char* what;
        std::size_t field;  // offset in the first entry header
        std::vector<std::uint8_t> value;
    };
    const Case cases[] = {
        {"totalLength 0", 2, {0, 0, 0, 0}},
        {"totalLength negative", 2, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"fileSize huge", 6, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"fileSize negative", 6, {0x00, 0x00, 0x00, 0x80}},
        {"pathLength past the end", 32, {0xFF}},
        {"commentLength past the end", 33, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = archive.bytes;
        std::copy(c.value.begin(), c.value.end(), bytes.begin() + archive.offsets[0] + c.field);
        ExpectContained(machine, bytes, archive.offsets, c.what);
    }
}

// An archive comment whose length runs past the end of the file, or into the first entry,
// would make the entries comment text: every operation refuses the archive as damaged and
// leaves it as it is (a rebuild would otherwise write the new archive without them).
TEST(HostileArchive, ACommentLengthThatRunsOnIsDamage) {
    const SmallArchive archive;
    TempMachine machine;
    testkit::WriteHostFile(machine.c() / "NEU.TXT", "neu");
    struct Length {
        const char* what;
        std::uint16_t value;
    };
    const Length lengths[] = {
        {"past the end", 0xFFFF},
        {"into the first entry", static_cast<std::uint16_t>(archive.offsets[0] - 12 + 5)},
    };
    const char* const words[] = {"add",         "update", "freshen",   "extract",
                                 "extractpath", "test",   "extractmva"};
    for (const Length& length : lengths) {
        std::vector<std::uint8_t> bytes = archive.bytes;
        bytes[10] = static_cast<std::uint8_t>(length.value & 0xFF);
        bytes[11] = static_cast<std::uint8_t>(length.value >> 8);
        for (const std::string word : words) {
            SCOPED_TRACE(word + ", " + length.what);
            fs::remove_all(machine.c() / "OUT");
            fs::create_directories(machine.c() / "OUT");
            testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", bytes);
            formats::Request request = ExtractAll(archive.offsets);
            request.word = word;
            if (word == "add" || word == "update" || word == "freshen") {
                request.workList = {"NEU.TXT", "EINS.TXT"};
            }
            const EngineRun run = machine.Run(request, "Enter");
            EXPECT_EQ(run.exitCode, 0);
            ASSERT_FALSE(run.screens.empty());
            EXPECT_THAT(run.screens.front(),
                        HasSubstr(word == "freshen" ? "Strukture von ARCHIV.HBX ist zerstört"
                                                    : "Struktur von ARCHIV.HBX ist zerstört"));
            EXPECT_EQ(testkit::ReadHostFile(machine.c() / "ARCHIV.HBX"),
                      std::string(bytes.begin(), bytes.end()));
            EXPECT_TRUE(fs::is_empty(machine.c() / "OUT"));
            EXPECT_TRUE(fs::is_empty(machine.c() / "WORK") ||
                        !fs::exists(machine.c() / "WORK" / "TMPAHBX.&&&"));
        }
    }
}

TEST(HostileArchive, OffsetsThatPointAnywhere) {
    const SmallArchive archive;
    TempMachine machine;
    ExpectContained(machine, archive.bytes, {0, 1, 0xFFFFFFF0u, archive.offsets[1] + 1}, "offsets");
}

}  // namespace
}  // namespace engine_test
