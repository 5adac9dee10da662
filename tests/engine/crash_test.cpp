// Crash consistency: the real hbxengine killed with SIGKILL at seeded moments of an add, an
// update and an add with delete-after over an archive of several MB, and of an add that makes
// a new archive; some of the moments inside the copy-back (or the new archive's writing under
// its copy name). After every kill the archive is the old one or the new one byte for byte
// (both test clean), no source is gone while the old archive is still there, and the next run
// succeeds and leaves nothing behind. The same for an MVA over three disks of drive A:.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <random>

#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kOldTime = 1735734324;  // 2025-01-01
constexpr std::int64_t kNewTime = 1767270324;  // a year later
constexpr int kMomentsAnywhere = 4;            // per operation, over its whole run
constexpr int kMomentsInCopyBack = 2;          // per operation, once the copy exists

struct Operation {
    const char* what;
    const char* word;
    bool deleteAfter;
    bool newArchive = false;  // the old archive is none
};

class CrashTest : public ::testing::Test {
protected:
    using Files = std::vector<std::pair<std::string, Bytes>>;

    // The sources in the version of `time` (oldSources_ or newSources_).
    void WriteSources(std::int64_t time) const {
        for (const auto& [name, data] : time == kOldTime ? oldSources_ : newSources_) {
            testkit::WriteHostFile(machine_.c() / "SRC" / name, data);
            const timespec times[2] = {{time, 0}, {time, 0}};
            utimensat(AT_FDCWD, (machine_.c() / "SRC" / name).c_str(), times, 0);
        }
    }

    // One large file and a few small ones.
    static Files Sources(std::uint32_t seed) {
        Bytes large = TextData(2u << 20);
        const Bytes noise = NoiseData(1u << 19, seed);
        large.insert(large.end(), noise.begin(), noise.end());
        Files sources = {{"GROSS.BIN", large}};
        for (std::uint32_t i = 0; i < 4; ++i) {
            sources.emplace_back("KLEIN" + std::to_string(i) + ".TXT", NoiseData(20000, seed + i));
        }
        return sources;
    }

    bool SourcesAsNew() const {
        for (const auto& [name, data] : newSources_) {
            const fs::path path = machine_.c() / "SRC" / name;
            if (!fs::exists(path) ||
                testkit::ReadHostFile(path) != std::string(data.begin(), data.end()))
                return false;
        }
        return true;
    }

    formats::Request Request(const Operation& operation) const {
        formats::Request request;
        request.word = operation.word;
        request.archivePath = "C:\\ARCHIV.HBX";
        request.targetDir = "C:\\";
        request.options.method = 0;  // super fast: several MB stay quick to pack
        request.options.askOverwrite = false;
        request.options.deleteAfter = operation.deleteAfter;
        for (const auto& [name, data] : newSources_) request.workList.push_back("SRC\\" + name);
        return request;
    }

    Bytes Archive() const {
        const std::string text = testkit::ReadHostFile(machine_.c() / "ARCHIV.HBX");
        return {text.begin(), text.end()};
    }
    // No bytes: no archive (Archive() reads a missing one as empty, and an empty one is what
    // the start-up of a run killed before it wrote any leaves: the next run takes it as new).
    void PutArchive(const Bytes& bytes) const {
        if (bytes.empty()) {
            fs::remove(machine_.c() / "ARCHIV.HBX");
        } else {
            testkit::WriteHostFile(machine_.c() / "ARCHIV.HBX", bytes);
        }
    }

    // What a finished run leaves: the archive and the sources (none after delete-after), and
    // in the work directory only the request file.
    void ExpectNothingLeft(bool sourcesDeleted) const {
        std::vector<std::string> expected = {"c/ARCHIV.HBX", "c/SRC/"};
        if (!sourcesDeleted) {
            for (const auto& [name, data] : newSources_) expected.push_back("c/SRC/" + name);
        }
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> files = machine_.Files();
        std::erase_if(files, [](const std::string& file) { return file.rfind("a/", 0) == 0; });
        EXPECT_EQ(files, expected);
        std::vector<std::string> work;
        for (const auto& entry : fs::directory_iterator(machine_.c() / "WORK"))
            work.push_back(entry.path().filename().string());
        EXPECT_EQ(work, std::vector<std::string>{"rqstfHBX.&&&"});
    }

    bool CopyExists() const {
        for (int n = 0; n < 10; ++n) {
            if (fs::exists(machine_.c() / ("HBXCOPY" + std::to_string(n) + ".&&&"))) return true;
        }
        return false;
    }

    TempMachine machine_;
    const Files oldSources_ = Sources(1), newSources_ = Sources(2);
};

TEST_F(CrashTest, AKilledRunLeavesTheOldArchiveOrTheNewOne) {
    WriteSources(kOldTime);
    formats::Request first = Request({"the old archive", "add", false});
    ASSERT_EQ(machine_.Run(first).exitCode, 0);
    const Bytes old = Archive();
    ASSERT_EQ(machine_.GoodEntries("C:\\ARCHIV.HBX", old), 5);

    const Operation operations[] = {
        {"add", "add", false},
        {"update", "update", false},
        {"add with delete-after", "add", true},
        {"add to a new archive", "add", false, true},
    };
    std::mt19937 random(15);
    int killedInCopyBack = 0, killedBeforeInPlace = 0;
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.what);
        // The run to its end: the new archive, and how long the run takes.
        const Bytes before = operation.newArchive ? Bytes() : old;
        PutArchive(before);
        WriteSources(kNewTime);
        const Clock::time_point begin = Clock::now();
        ASSERT_EQ(machine_.Run(Request(operation)).exitCode, 0);
        const auto length = Clock::now() - begin;
        const Bytes fresh = Archive();
        ASSERT_NE(fresh, before);
        ASSERT_EQ(machine_.GoodEntries("C:\\ARCHIV.HBX", fresh), 5);

        for (int moment = 0; moment < kMomentsAnywhere + kMomentsInCopyBack; ++moment) {
            const bool inCopyBack = moment >= kMomentsAnywhere;
            SCOPED_TRACE(moment);
            PutArchive(before);
            WriteSources(kNewTime);
            const auto after = std::uniform_int_distribution<long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(length).count())(random);
            int pollsLeft = std::uniform_int_distribution<int>(0, 20)(random);
            const Clock::time_point start = Clock::now();
            bool copyFound = false;
            const bool killed = machine_.RunKilled(Request(operation), [&] {
                if (!inCopyBack) return Clock::now() - start >= std::chrono::microseconds(after);
                copyFound = copyFound || CopyExists();
                return copyFound && pollsLeft-- == 0;
            });
            if (killed && inCopyBack) ++killedInCopyBack;

            const Bytes left = Archive();
            const bool isOld = left == before;
            EXPECT_TRUE(isOld || left == fresh) << "killed " << killed;
            if (killed && isOld) ++killedBeforeInPlace;
            if (isOld) {
                EXPECT_TRUE(SourcesAsNew()) << "a source went before the new archive was in";
            }

            // The next run, with the sources as they were: it succeeds and leaves nothing.
            WriteSources(kNewTime);
            EXPECT_EQ(machine_.Run(Request(operation)).exitCode, 0);
            EXPECT_EQ(Archive(), fresh);
            ExpectNothingLeft(operation.deleteAfter);
        }
    }
    EXPECT_GT(killedInCopyBack, 0) << "no kill fell inside a copy-back";
    EXPECT_GT(killedBeforeInPlace, 0) << "no kill fell before the new archive was in place";
}

// An extract over existing files killed at seeded moments, some of them while files that
// replace others wait for their commit: every target is the old file or the new one byte for
// byte, and the next run puts every new file in place, the temporaries the killed one left
// removed.
TEST(ExtractCrashTest, AKilledExtractLeavesEachFileOldOrNewAndTheNextRunCleans) {
    TempMachine machine;
    ArchiveBuilder builder;
    formats::Request request;
    request.word = "extract";
    request.archivePath = "C:\\ARCHIV.HBX";
    request.targetDir = "C:\\OUT";
    request.options.askOverwrite = false;
    std::map<std::string, Bytes> fresh;
    for (std::uint32_t n = 0; n < 6; ++n) {
        ArchiveMember member;
        member.name = "DATEI" + std::to_string(n);
        member.writer = Writer::Stored;
        member.data = NoiseData(300000, n);
        request.workList.push_back(formats::FormatOffsetRecord(builder.Add(member)));
        fresh["OUT/" + member.name + ".TXT"] = member.data;
    }
    testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", builder.bytes());
    const auto putOld = [&] {
        for (const auto& [name, data] : fresh) testkit::WriteHostFile(machine.c() / name, name);
    };
    const auto temporariesLeft = [&] {
        int left = 0;
        for (const auto& entry : fs::directory_iterator(machine.c() / "OUT"))
            left += entry.path().filename().string().starts_with("HBXTMP");
        return left;
    };
    std::vector<std::string> expected = {"a/1/", "c/ARCHIV.HBX", "c/OUT/"};
    for (const auto& [name, data] : fresh) expected.push_back("c/" + name);

    putOld();
    const Clock::time_point begin = Clock::now();
    ASSERT_EQ(machine.Run(request).exitCode, 0);
    const auto length = Clock::now() - begin;
    std::mt19937 random(15);
    int killedWhileOneWaited = 0;
    for (int moment = 0; moment < kMomentsAnywhere + kMomentsInCopyBack; ++moment) {
        // The later moments fall once a second temporary exists: the first file waits.
        const bool whileOneWaits = moment >= kMomentsAnywhere;
        SCOPED_TRACE(moment);
        putOld();
        const auto after = std::uniform_int_distribution<long>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(length).count())(random);
        int pollsLeft = std::uniform_int_distribution<int>(0, 20)(random);
        const Clock::time_point start = Clock::now();
        bool secondFound = false;
        const bool killed = machine.RunKilled(request, [&] {
            if (!whileOneWaits) return Clock::now() - start >= std::chrono::microseconds(after);
            secondFound = secondFound || fs::exists(machine.c() / "OUT" / "HBXTMP01.&&&");
            return secondFound && pollsLeft-- == 0;
        });
        for (const auto& [name, data] : fresh) {
            const std::string left = testkit::ReadHostFile(machine.c() / name);
            EXPECT_TRUE(left == name || left == std::string(data.begin(), data.end()))
                << name << " killed " << killed;
        }
        if (killed && temporariesLeft() >= 2) ++killedWhileOneWaited;

        EXPECT_EQ(machine.Run(request).exitCode, 0);
        for (const auto& [name, data] : fresh) {
            EXPECT_EQ(testkit::ReadHostFile(machine.c() / name),
                      std::string(data.begin(), data.end()))
                << name;
        }
        EXPECT_EQ(machine.Files(), expected);
    }
    EXPECT_GT(killedWhileOneWaited, 0) << "no kill fell while a replacing file waited";
}

// 360 KB disks: the sources below make a set of three volumes.
constexpr std::uint32_t kSmallFloppy = 368640;
const std::string kTwoDiskChanges = "Ctrl-F4 Enter Space Enter Ctrl-F4 Enter Space Enter";
const char* const kVolumes[] = {"1/DATEN.HBX", "2/DATEN.001", "3/DATEN.002"};

class VolumeCrashTest : public ::testing::Test {
protected:
    using Disks = std::map<std::string, Bytes>;  // "2/DATEN.001": the file on disk 2

    VolumeCrashTest() : machine_(kSmallFloppy) {}

    void WriteSources(std::uint32_t seed) const {
        const std::pair<const char*, Bytes> sources[] = {{"GROSS.BIN", NoiseData(720000, seed)},
                                                         {"KLEIN.TXT", NoiseData(30000, seed + 1)}};
        for (const auto& [name, data] : sources) {
            testkit::WriteHostFile(machine_.c() / "SRC" / name, data);
            const timespec times[2] = {{kNewTime, 0}, {kNewTime, 0}};
            utimensat(AT_FDCWD, (machine_.c() / "SRC" / name).c_str(), times, 0);
        }
    }
    bool SourcesThere() const {
        return fs::exists(machine_.c() / "SRC" / "GROSS.BIN") &&
               fs::exists(machine_.c() / "SRC" / "KLEIN.TXT");
    }

    static formats::Request Request(bool deleteAfter) {
        formats::Request request;
        request.word = "MVA";
        request.archivePath = "A:\\DATEN.HBX";
        request.targetDir = "C:\\";
        request.numbers.selectedCount = 2;
        request.numbers.selectedBytes = 750000;
        request.options.method = 0;  // super fast
        request.options.deleteAfter = deleteAfter;
        request.workList = {"SRC\\GROSS.BIN", "SRC\\KLEIN.TXT"};
        return request;
    }

    fs::path DisksDir() const { return machine_.a().parent_path(); }
    // Every file on every disk of A:.
    Disks OnTheDisks() const {
        Disks disks;
        for (const auto& entry : fs::recursive_directory_iterator(DisksDir())) {
            if (!entry.is_regular_file()) continue;
            const std::string text = testkit::ReadHostFile(entry.path());
            disks[fs::relative(entry.path(), DisksDir()).string()] =
                Bytes(text.begin(), text.end());
        }
        return disks;
    }
    void PutOnTheDisks(const Disks& disks) const {
        fs::remove_all(DisksDir());
        fs::create_directories(machine_.a());
        for (const auto& [name, bytes] : disks) testkit::WriteHostFile(DisksDir() / name, bytes);
    }
    bool CopyOnDisk(int disk) const {
        const fs::path dir = DisksDir() / std::to_string(disk);
        for (int n = 0; n < 10; ++n) {
            if (fs::exists(dir / ("HBXCOPY" + std::to_string(n) + ".&&&"))) return true;
        }
        return false;
    }

    TempMachine machine_;
};

// Every volume is written under a copy's name on its disk and renamed into place once whole.
// After a kill each disk holds the old file of its volume's name or the new volume byte for
// byte (the set as a whole may be new on its first disks and old on the rest), and the sources
// are gone only when the whole new set is in place. A new volume fills its disk and the free
// space of a disk does not count the file a volume replaces, so before the next MVA the user
// clears the disks of the set's files (DATEN.*); what the killed run left besides goes
// without a word, and the next set is the one written onto empty disks, byte for byte.
TEST_F(VolumeCrashTest, AKilledMvaLeavesEachVolumeOldOrNewAndTheNextRunCleans) {
    // The old archive: one small volume on disk 1.
    testkit::WriteHostFile(machine_.c() / "ALT.TXT", TextData(20000));
    formats::Request first = Request(false);
    first.workList = {"ALT.TXT"};
    first.numbers.selectedCount = 1;
    first.numbers.selectedBytes = 20000;
    ASSERT_EQ(machine_.Run(first).exitCode, 0);
    const Disks old = OnTheDisks();
    ASSERT_EQ(old.size(), 1u);

    std::mt19937 random(15);
    int killedBetweenVolumes = 0;
    for (const bool deleteAfter : {false, true}) {
        SCOPED_TRACE(deleteAfter ? "with delete-after" : "without delete-after");
        // The set onto empty disks, and the set beside the old archive with the run's length.
        PutOnTheDisks({});
        WriteSources(7);
        ASSERT_EQ(machine_.Run(Request(deleteAfter), kTwoDiskChanges).exitCode, 0);
        const Disks ontoEmpty = OnTheDisks();
        ASSERT_EQ(ontoEmpty.size(), std::size(kVolumes));
        PutOnTheDisks(old);
        WriteSources(7);
        const Clock::time_point begin = Clock::now();
        ASSERT_EQ(machine_.Run(Request(deleteAfter), kTwoDiskChanges).exitCode, 0);
        const auto length = Clock::now() - begin;
        const Disks fresh = OnTheDisks();
        ASSERT_EQ(fresh.size(), std::size(kVolumes));
        ASSERT_EQ(SourcesThere(), !deleteAfter);

        for (int moment = 0; moment < kMomentsAnywhere + kMomentsInCopyBack; ++moment) {
            // The later moments fall while the second volume is written: the first one is new.
            const bool onDisk2 = moment >= kMomentsAnywhere;
            SCOPED_TRACE(moment);
            PutOnTheDisks(old);
            WriteSources(7);
            const auto after = std::uniform_int_distribution<long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(length).count())(random);
            int pollsLeft = std::uniform_int_distribution<int>(0, 20)(random);
            const Clock::time_point start = Clock::now();
            bool copyFound = false;
            const bool killed = machine_.RunKilled(
                Request(deleteAfter),
                [&] {
                    if (!onDisk2) return Clock::now() - start >= std::chrono::microseconds(after);
                    copyFound = copyFound || CopyOnDisk(2);
                    return copyFound && pollsLeft-- == 0;
                },
                kTwoDiskChanges);

            Disks left = OnTheDisks();
            bool allNew = true;
            for (const char* volume : kVolumes) {
                const auto there = left.find(volume);
                const auto before = old.find(volume);
                const bool isOld = there == left.end()
                                       ? before == old.end()
                                       : before != old.end() && there->second == before->second;
                const bool isNew = there != left.end() && there->second == fresh.at(volume);
                EXPECT_TRUE(isOld || isNew) << volume << " killed " << killed;
                allNew = allNew && isNew;
            }
            if (killed && !allNew && left.contains(kVolumes[0]) &&
                left.at(kVolumes[0]) == fresh.at(kVolumes[0]))
                ++killedBetweenVolumes;
            if (!allNew) {
                EXPECT_TRUE(SourcesThere()) << "a source went before the set was whole";
            }

            for (const char* volume : kVolumes) fs::remove(DisksDir() / volume);
            WriteSources(7);
            EXPECT_EQ(machine_.Run(Request(deleteAfter), kTwoDiskChanges).exitCode, 0);
            EXPECT_EQ(OnTheDisks(), ontoEmpty);
            EXPECT_EQ(SourcesThere(), !deleteAfter);
            std::vector<std::string> work;
            for (const auto& entry : fs::directory_iterator(machine_.c() / "WORK"))
                work.push_back(entry.path().filename().string());
            EXPECT_EQ(work, std::vector<std::string>{"rqstfHBX.&&&"});
        }
    }
    EXPECT_GT(killedBetweenVolumes, 0) << "no kill fell between the first volume and the last";
}

}  // namespace
}  // namespace engine_test
