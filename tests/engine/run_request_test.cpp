// engine::RunRequest in this process: a request ends with the operation's outcome or with its
// fatal error as a value, and the process goes on to the next request. The same ends through
// the real hbxengine, with their boxes and exit codes, are in the other engine tests and the
// e2e scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "common/io_errors.h"
#include "engine/startup.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using common::FatalError;
using Kind = FatalError::Kind;

constexpr std::uint32_t kFloppy = 20000;

// This process (on `machine`'s drives while it lives) at C:\, the headless console with `keys`.
void Enter(const TempMachine& machine, const std::string& keys) {
    testkit::WriteHostFile(machine.c().parent_path() / "machine", "drive C\ndir C \\\n");
    dos::ReloadConfiguration();
    console::ResetHeadless();
    EXPECT_TRUE(console::InjectKeys(keys)) << keys;
}

formats::Request Extract(std::vector<std::uint32_t> offsets, const std::string& target = "C:\\OUT",
                         const std::string& archive = "C:\\ARCHIV.HBX") {
    formats::Request request;
    request.word = "extract";
    request.archivePath = archive;
    request.targetDir = target;
    request.options.askOverwrite = false;
    for (const std::uint32_t offset : offsets) {
        request.workList.push_back(formats::FormatOffsetRecord(offset));
    }
    return request;
}

ArchiveMember Entry(const std::string& name, std::vector<std::uint8_t> data) {
    ArchiveMember member;
    member.name = name;
    member.writer = Writer::Normal;
    member.data = std::move(data);
    return member;
}

// C:\ARCHIV.HBX with a small and a large entry; their offsets.
std::vector<std::uint32_t> SmallAndLarge(const TempMachine& machine) {
    ArchiveBuilder builder;
    std::vector<std::uint32_t> offsets = {
        builder.Add(Entry("KLEIN", TextData(1000))),
        builder.Add(Entry("GROSS", NoiseData(30000, 3))),
    };
    testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", builder.bytes());
    fs::create_directories(machine.c() / "OUT");
    return offsets;
}

struct Case {
    const char* what;
    // Makes the files and returns the request; none leaves the work directory empty.
    std::function<std::optional<formats::Request>(const TempMachine&)> prepare;
    std::string keys;
    engine::Outcome outcome;  // when no fatal error ends the run
    std::optional<FatalError> fatal;
    std::string box;  // FatalErrorText of the error
    // Every file below C: and A: once the end's files are removed (common::DiscardAfter).
    std::vector<std::string> files;
};

const Case kCases[] = {
    {"every entry extracted",
     [](const TempMachine& machine) { return Extract(SmallAndLarge(machine)); },
     "",
     engine::Outcome::Done,
     std::nullopt,
     "",
     {"a/1/", "c/ARCHIV.HBX", "c/OUT/", "c/OUT/GROSS.TXT", "c/OUT/KLEIN.TXT"}},
    {"Esc at the overwrite question",
     [](const TempMachine& machine) {
         formats::Request request = Extract(SmallAndLarge(machine));
         request.options.askOverwrite = true;
         testkit::WriteHostFile(machine.c() / "OUT" / "KLEIN.TXT", "alt");
         return request;
     },
     "Esc",
     engine::Outcome::Abandoned,
     std::nullopt,
     "",
     {"a/1/", "c/ARCHIV.HBX", "c/OUT/", "c/OUT/KLEIN.TXT"}},
    {"an offset inside an entry: the damage box",
     [](const TempMachine& machine) {
         const std::vector<std::uint32_t> offsets = SmallAndLarge(machine);
         return Extract({offsets[0], offsets[1] + 1});
     },
     "Enter",
     engine::Outcome::Stopped,
     std::nullopt,
     "",
     {"a/1/", "c/ARCHIV.HBX", "c/OUT/", "c/OUT/KLEIN.TXT"}},
    {"an archive shorter than its header",
     [](const TempMachine& machine) {
         testkit::WriteHostFile(machine.c() / "KURZ.HBX", "HB22 kurz");
         return Extract({12}, "C:\\OUT", "C:\\KURZ.HBX");
     },
     "",
     engine::Outcome::Done,
     FatalError{Kind::NotAnArchive, 0, "KURZ.HBX"},
     "KURZ.HBX ist kein HB-Archiv",
     {"a/1/", "c/KURZ.HBX"}},
    {"no request file",
     [](const TempMachine&) { return std::optional<formats::Request>(); },
     "",
     engine::Outcome::Done,
     FatalError{Kind::IoError, dos::errFileNotFound, {}},
     "IO-Fehler:  Datei nicht gefunden",
     {"a/1/"}},
    {"a work-list file that is missing: the new archive goes again",
     [](const TempMachine&) {
         formats::Request request;
         request.word = "add";
         request.archivePath = "C:\\NEU.HBX";
         request.workList = {"C:\\FEHLT.TXT"};
         return request;
     },
     "",
     engine::Outcome::Done,
     FatalError{Kind::IoError, dos::errFileNotFound, {}},
     "IO-Fehler:  Datei nicht gefunden",
     {"a/1/"}},
    {"a full floppy: the part written goes",
     [](const TempMachine& machine) { return Extract(SmallAndLarge(machine), "A:\\"); },
     "",
     engine::Outcome::Done,
     FatalError{Kind::DiskFull, 0, {}},
     "Diskette voll",
     {"a/1/", "a/1/KLEIN.TXT", "c/ARCHIV.HBX", "c/OUT/"}},
    {"A at the critical-error prompt of a write-protected disk",
     [](const TempMachine& machine) {
         testkit::WriteHostFile(machine.a().parent_path() / "1.protect", "");
         return Extract(SmallAndLarge(machine), "A:\\");
     },
     "A",
     engine::Outcome::Done,
     FatalError{Kind::CriticalAbort, dos::errWriteProtected, {}},
     "",
     {"a/1.protect", "a/1/", "c/ARCHIV.HBX", "c/OUT/"}},
};

TEST(RunRequest, EndsWithTheOutcomeOrTheFatalErrorAndTheProcessGoesOn) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const TempMachine machine(kFloppy);
        const std::optional<formats::Request> request = c.prepare(machine);
        if (request) {
            testkit::WriteHostFile(machine.c() / "WORK" / "rqstfHBX.&&&",
                                   formats::EncodeRequestFile(*request));
        }
        Enter(machine, c.keys);
        engine::EngineState state;
        const common::CriticalPrompt prompt(state.io);
        const engine::RunResult result =
            engine::RunRequest({"C:\\", "C:\\WORK\\", "C:\\WORK\\"}, state);
        EXPECT_EQ(result.fatal, c.fatal);
        if (result.fatal) {
            EXPECT_EQ(common::FatalErrorText(*result.fatal), c.box);
            common::DiscardAfter(state.io, *result.fatal);
        } else {
            EXPECT_EQ(result.outcome, c.outcome);
        }
        EXPECT_EQ(machine.Files(), c.files);
    }
}

}  // namespace
}  // namespace engine_test

namespace common {

void PrintTo(const FatalError& error, std::ostream* out) {
    *out << "FatalError{kind " << static_cast<int>(error.kind) << ", code "
         << static_cast<int>(error.ioErrorCode) << ", \"" << error.archiveTitle << "\"}";
}

}  // namespace common
