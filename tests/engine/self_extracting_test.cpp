// "SEA" run by the real hbxengine: the archive appended to a stand-in for the stub copy (its
// own length record included, as the real stub carries it).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "codec/codec.h"
#include "stub/stub_length.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SelfExtractingTest : public ::testing::Test {
protected:
    SelfExtractingTest() {
        testkit::WriteHostFile(exe(), stub_);
        fs::permissions(exe(), fs::perms::owner_read | fs::perms::owner_write);
        testkit::WriteHostFile(machine_.c() / "SRC" / "EINS.TXT", one_);
        testkit::WriteHostFile(machine_.c() / "SRC" / "ZWEI.BIN", two_);
    }
    fs::path exe() const { return machine_.c() / "X.EXE"; }
    formats::Request Request() const {
        formats::Request request;
        request.word = "SEA";
        request.archivePath = "C:\\X.EXE";
        request.numbers.selectedCount = 3;  // the shell's counts, whatever the files hold
        request.numbers.selectedBytes = 123456;
        request.workList = {"SRC\\EINS.TXT", "SRC\\ZWEI.BIN"};
        return request;
    }
    Bytes Exe() const {
        const std::string text = testkit::ReadHostFile(exe());
        return {text.begin(), text.end()};
    }

    TempMachine machine_;
    Bytes stub_ = StubStandIn(1000);
    Bytes one_ = TextData(40000);
    Bytes two_ = NoiseData(5000, 9);
};

std::uint32_t CheckValueOf(const Bytes& bytes) {
    codec::CheckValue check;
    check.fold(bytes);
    return check.value();
}

TEST_F(SelfExtractingTest, TheArchiveFollowsTheStubWithoutThePasswordKey) {
    testkit::WriteHostFile(machine_.c() / "NOTIZ.TXT", std::string("Kommentar\r\n"));
    formats::Request request = Request();
    request.password = "geheim";
    request.commentFile = "C:\\NOTIZ.TXT";
    ASSERT_EQ(machine_.Run(request).exitCode, 0);

    const Bytes program = Exe();
    ASSERT_GT(program.size(), stub_.size() + 12);
    EXPECT_TRUE(std::equal(stub_.begin(), stub_.end(), program.begin()))
        << "the stub stays as it was";
    const std::span<const std::uint8_t> archive = std::span(program).subspan(stub_.size());
    const formats::ArchiveHeader header = formats::ReadArchiveHeader(archive.first<12>());
    EXPECT_EQ(header.fileCount, 3);
    EXPECT_EQ(header.totalBytes, 123456);
    EXPECT_EQ(header.commentLength, 11);

    formats::ArchiveWalk walk(header, static_cast<std::int64_t>(archive.size()), true);
    formats::EntryHeader entry;
    std::vector<formats::EntryHeader> entries;
    while (walk.Step(archive.subspan(walk.position()), entry) == formats::WalkStep::Entry) {
        entries.push_back(entry);
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].entryFlags, 0);
    EXPECT_EQ(entries[0].checkValue, CheckValueOf(one_));
    EXPECT_EQ(entries[1].entryFlags, 0);
    EXPECT_EQ(entries[1].checkValue, CheckValueOf(two_));
    EXPECT_TRUE(walk.atEnd());

    const fs::perms perms = fs::status(exe()).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none) << "NAME.EXE stays a program";
}

// A link put in the place of the stub's copy is never written through: the run ends with its
// error, and the file it points to keeps its bytes and its mode.
TEST_F(SelfExtractingTest, ALinkInThePlaceOfTheProgramIsNeverWrittenThrough) {
    const fs::path outside = machine_.c().parent_path() / "outside.bin";
    fs::rename(exe(), outside);
    fs::create_symlink(outside, exe());
    const EngineRun run = machine_.Run(Request(), "Enter");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.screens.empty());
    EXPECT_NE(run.screens.front().find("Zugriff verweigert"), std::string::npos)
        << run.screens.front();
    const std::string bytes = testkit::ReadHostFile(outside);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), stub_);
    EXPECT_EQ(fs::status(outside).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Esc, or a fatal end while packing (a listed file that cannot be opened): what the run
// appended is cut off again, and the stub copy stays as the shell made it, date included.
TEST_F(SelfExtractingTest, EscOrAnErrorWhilePackingLeavesTheStubCopy) {
    struct Case {
        const char* what;
        std::string keys;
        std::vector<std::string> files;
        int exitCode;
    };
    const Case cases[] = {
        {"Esc", "ahead:Esc", {"SRC\\EINS.TXT", "SRC\\ZWEI.BIN"}, 0},
        {"a file that cannot be opened", "Enter", {"SRC\\EINS.TXT", "SRC\\FEHLT.TXT"}, 1},
    };
    constexpr std::int64_t kStubTime = 1735734324;  // a whole DOS time: even seconds
    const auto modified = [&] {
        struct stat st;
        return stat(exe().c_str(), &st) == 0 ? std::int64_t{st.st_mtim.tv_sec} : -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const timespec times[2] = {{kStubTime, 0}, {kStubTime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, exe().c_str(), times, 0), 0);
        formats::Request request = Request();
        request.workList = c.files;
        request.options.deleteAfter = true;
        EXPECT_EQ(machine_.Run(request, c.keys).exitCode, c.exitCode);
        EXPECT_EQ(Exe(), stub_);
        EXPECT_EQ(modified(), kStubTime);
        EXPECT_TRUE(fs::exists(machine_.c() / "SRC" / "EINS.TXT"));
    }
}

// "SEA" completes only a bare copy of the stub: an archive (a finished self-extracting
// program), any other file, or a stub whose length record says another size is refused with a
// message before a byte is written, and stays as it is.
TEST_F(SelfExtractingTest, AnythingButABareStubCopyIsRefused) {
    Bytes finished = stub_;
    ArchiveMember member;
    member.name = "ALT";
    member.data = TextData(300);
    ArchiveBuilder builder;
    builder.Add(member);
    finished.insert(finished.end(), builder.bytes().begin(), builder.bytes().end());
    Bytes twice = stub_;
    twice.insert(twice.end(), stub_.begin(), stub_.end());
    Bytes wrongLength = stub_;
    wrongLength[100 + stub::kStubLengthMarker.size()] ^= 1;
    const std::string makefile = "all:\n\tcc -o x x.c\n";
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a finished self-extracting program", finished},
        {"a makefile", Bytes(makefile.begin(), makefile.end())},
        {"a stub whose length record says another size", wrongLength},
        {"the stub twice over", twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::WriteHostFile(exe(), c.bytes);
        fs::permissions(exe(), fs::perms::owner_read | fs::perms::owner_write);
        formats::Request request = Request();
        request.options.deleteAfter = true;
        const EngineRun run = machine_.Run(request, "Enter");
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.screens.empty());
        EXPECT_THAT(run.screens.front(),
                    ::testing::HasSubstr("Datei X.EXE ist keine Kopie von XSTUB.OVL"));
        EXPECT_EQ(Exe(), c.bytes);
        EXPECT_EQ(fs::status(exe()).permissions() & fs::perms::owner_exec, fs::perms::none);
        EXPECT_TRUE(fs::exists(machine_.c() / "SRC" / "EINS.TXT"));
        EXPECT_TRUE(fs::exists(machine_.c() / "SRC" / "ZWEI.BIN"));
    }
}

TEST_F(SelfExtractingTest, AMissingCommentFileLeavesTheStubAlone) {
    formats::Request request = Request();
    request.commentFile = "C:\\FEHLT.TXT";
    EXPECT_EQ(machine_.Run(request, "Enter").exitCode, 0);
    EXPECT_EQ(Exe(), stub_);
}

}  // namespace
}  // namespace engine_test
