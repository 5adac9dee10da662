// A full disk and failing hardware at every write, read and commit of the engine's operations:
// the DOS layer's fault injection makes the n-th call of a kind (and every one after it) fail,
// for each n a clean run of the operation makes. Each run must end with its report ("Diskette
// voll", "IO-Fehler: ...") and leave every file as it was before or as the clean run left it,
// whole; no temporary file may stay behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "common/disk_change.h"
#include "common/io_errors.h"
#include "engine/startup.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/fault_injection.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;  // relative host path -> bytes

constexpr std::uint32_t kFloppy = 32768;  // more than a new volume needs, less than the files
constexpr const char* kRequestFile = "c/WORK/rqstfHBX.&&&";
constexpr std::int64_t kSourceTime = 1767270324;  // 2026-01-01, after the entries' date

// A file to pack, with one date in every run, so that every run's entries are the same.
void WriteSource(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    testkit::WriteHostFile(path, bytes);
    const timespec times[2] = {{kSourceTime, 0}, {kSourceTime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

ArchiveMember Member(const std::string& name, std::vector<std::uint8_t> data) {
    ArchiveMember member;
    member.name = name;
    member.writer = Writer::Normal;
    member.data = std::move(data);
    return member;
}

void WriteArchive(const fs::path& path, const std::vector<ArchiveMember>& members,
                  std::vector<std::uint32_t>* offsets = nullptr) {
    ArchiveBuilder builder;
    for (const ArchiveMember& member : members) {
        const std::uint32_t offset = builder.Add(member);
        if (offsets) offsets->push_back(offset);
    }
    testkit::WriteHostFile(path, builder.bytes());
}

// An extract of the entries at `offsets` of C:\ARCHIV.HBX into C:\OUT, without questions.
formats::Request ExtractToOut(const std::vector<std::uint32_t>& offsets) {
    formats::Request request;
    request.word = "extract";
    request.archivePath = "C:\\ARCHIV.HBX";
    request.targetDir = "C:\\OUT";
    request.options.askOverwrite = false;
    for (const std::uint32_t offset : offsets) {
        request.workList.push_back(formats::FormatOffsetRecord(offset));
    }
    return request;
}

// An archive with two entries, one of them (NEU.TXT) older than the file of its name, and
// two files to pack: what add, update and freshen work on.
formats::Request Rebuild(const TempMachine& machine, const std::string& word) {
    WriteArchive(machine.c() / "ARCHIV.HBX",
                 {Member("ALT", TextData(3000)), Member("NEU", TextData(500))});
    WriteSource(machine.c() / "NEU.TXT", TextData(20000));
    WriteSource(machine.c() / "NEU.BIN", NoiseData(6000, 4));
    formats::Request request;
    request.word = word;
    request.archivePath = "C:\\ARCHIV.HBX";
    request.numbers.selectedCount = 2;
    request.numbers.selectedBytes = 26000;
    request.workList = {"NEU.TXT", "NEU.BIN"};
    return request;
}

struct Case {
    const char* what;
    std::function<formats::Request(const TempMachine&)> prepare;
    std::string keys = {};  // the disk prompts of a run on several disks
};

const Case kCases[] = {
    {"add", [](const TempMachine& machine) { return Rebuild(machine, "add"); }},
    {"update", [](const TempMachine& machine) { return Rebuild(machine, "update"); }},
    {"freshen", [](const TempMachine& machine) { return Rebuild(machine, "freshen"); }},
    {"MVA over two disks",
     [](const TempMachine& machine) {
         WriteSource(machine.c() / "SRC" / "EINS.TXT", TextData(20000));
         WriteSource(machine.c() / "SRC" / "ZWEI.BIN", NoiseData(40000, 2));
         formats::Request request;
         request.word = "MVA";
         request.archivePath = "A:\\DATEN.HBX";
         request.numbers.selectedCount = 2;
         request.numbers.selectedBytes = 60000;
         request.workList = {"SRC\\EINS.TXT", "SRC\\ZWEI.BIN"};
         return request;
     },
     "Ctrl-F4 Enter Space Enter Ctrl-F4 Enter Space Enter Ctrl-F4 Enter Space Enter Ctrl-F4 Enter "
     "Space Enter"},
    {"SEA",
     [](const TempMachine& machine) {
         testkit::WriteHostFile(machine.c() / "X.EXE", StubStandIn(1000));
         WriteSource(machine.c() / "SRC" / "EINS.TXT", TextData(20000));
         formats::Request request;
         request.word = "SEA";
         request.archivePath = "C:\\X.EXE";
         request.numbers.selectedCount = 1;
         request.numbers.selectedBytes = 20000;
         request.workList = {"SRC\\EINS.TXT"};
         return request;
     },
     ""},
    {"extract over an existing file",
     [](const TempMachine& machine) {
         std::vector<std::uint32_t> offsets;
         WriteArchive(machine.c() / "ARCHIV.HBX",
                      {Member("KLEIN", TextData(1000)), Member("GROSS", NoiseData(30000, 3))},
                      &offsets);
         testkit::WriteHostFile(machine.c() / "OUT" / "GROSS.TXT", "the file before");
         return ExtractToOut(offsets);
     }},
    {"extract over several existing files, committed together",
     [](const TempMachine& machine) {
         std::vector<std::uint32_t> offsets;
         WriteArchive(machine.c() / "ARCHIV.HBX",
                      {Member("EINS", TextData(3000)), Member("KLEIN", TextData(1000)),
                       Member("ZWEI", NoiseData(30000, 5)), Member("DREI", TextData(500))},
                      &offsets);
         for (const char* name : {"EINS.TXT", "ZWEI.TXT", "DREI.TXT"}) {
             testkit::WriteHostFile(machine.c() / "OUT" / name, "the file before");
         }
         return ExtractToOut(offsets);
     }},
};

// Every file of the machine with its bytes, the work directory's too; the request file, whose
// work list the engine empties as it goes, left out.
Snapshot Files(const TempMachine& machine) {
    Snapshot files;
    const fs::path root = machine.c().parent_path();
    for (const fs::path& top : {machine.c(), machine.a().parent_path()}) {
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string relative = fs::relative(entry.path(), root).string();
            if (entry.is_directory() || relative == kRequestFile) continue;
            files[relative] = testkit::ReadHostFile(entry.path());
        }
    }
    return files;
}

struct FaultRun {
    engine::RunResult result;
    Snapshot before;
    Snapshot after;
    std::map<dos::FaultPoint, std::uint32_t> calls;  // the DOS calls of each kind it made
};

// One run of the case in this process on a fresh machine, with `fault` armed; a fatal end
// removes what FatalEnd removes.
FaultRun RunCase(const Case& c, std::optional<dos::Fault> fault) {
    const TempMachine machine(kFloppy);
    const formats::Request request = c.prepare(machine);
    testkit::WriteHostFile(machine.c() / "WORK" / "rqstfHBX.&&&",
                           formats::EncodeRequestFile(request));
    testkit::WriteHostFile(machine.c().parent_path() / "machine", "drive C\ndir C \\\ndisk A 1\n");
    dos::ReloadConfiguration();
    console::ResetHeadless();
    EXPECT_TRUE(console::InjectKeys(c.keys));
    console::SetDiskChangeHook(common::MachineDiskChange());
    FaultRun run;
    run.before = Files(machine);
    engine::EngineState state;
    dos::InjectFaults(fault);  // the counts start here
    run.result = engine::RunRequest({"C:\\", "C:\\WORK\\", "C:\\WORK\\"}, state);
    for (const dos::FaultPoint point :
         {dos::FaultPoint::Write, dos::FaultPoint::Read, dos::FaultPoint::Commit}) {
        run.calls[point] = dos::CallsAt(point);
    }
    dos::InjectFaults(std::nullopt);
    if (run.result.fatal) common::DiscardAfter(state.io, *run.result.fatal);
    state = engine::EngineState();  // closes what the run left open
    run.after = Files(machine);
    return run;
}

const char* PointName(dos::FaultPoint point) {
    switch (point) {
        case dos::FaultPoint::Write: return "write";
        case dos::FaultPoint::Read: return "read";
        case dos::FaultPoint::Commit: return "commit";
    }
    return "";
}

TEST(IoFault, EveryFailingCallIsReportedAndLeavesOldOrNewFilesOnly) {
    for (const Case& c : kCases) {
        const FaultRun clean = RunCase(c, std::nullopt);
        ASSERT_FALSE(clean.result.fatal) << c.what;
        ASSERT_EQ(clean.result.outcome, engine::Outcome::Done) << c.what;
        EXPECT_GT(clean.calls.at(dos::FaultPoint::Write), 0u) << c.what;
        EXPECT_GT(clean.calls.at(dos::FaultPoint::Read), 0u) << c.what;

        for (const auto& [point, count] : clean.calls) {
            for (std::uint32_t n = 1; n <= count; ++n) {
                SCOPED_TRACE(std::string(c.what) + ": " + PointName(point) + " " +
                             std::to_string(n) + " of " + std::to_string(count));
                const FaultRun run = RunCase(c, dos::Fault{point, n});
                ASSERT_TRUE(run.result.fatal) << "reported as success";
                const std::string box = common::FatalErrorText(*run.result.fatal);
                if (point == dos::FaultPoint::Write) {
                    EXPECT_EQ(box, "Diskette voll");
                } else {
                    EXPECT_EQ(box, "IO-Fehler: " + common::IOErrorText(dos::errGeneralFailure));
                }
                for (const auto& [path, bytes] : run.after) {
                    const auto old = run.before.find(path);
                    const auto made = clean.after.find(path);
                    const bool asBefore = old != run.before.end() && old->second == bytes;
                    const bool asMade = made != clean.after.end() && made->second == bytes;
                    EXPECT_TRUE(asBefore || asMade) << path << " is neither old nor new";
                }
                for (const auto& [path, bytes] : run.before) {
                    EXPECT_TRUE(run.after.contains(path)) << path << " is gone";
                }
            }
        }
    }
}

}  // namespace
}  // namespace engine_test
