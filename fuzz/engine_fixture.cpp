/*
 * Keeps one set of test files in memory, built on first use, and puts it on a DOS machine before
 * an engine run. An input goes through Start, or StartEmpty for a bare machine, then through extra
 * Write and WriteOnDisk calls if it needs them, then through Run. The extra files must follow the
 * start, because starting empties the drives. RebuildRequest turns one byte into a request whose
 * work list names the same source files that Start writes.
 */
#include "fuzz/engine_fixture.h"

#include "common/common.h"
#include "formats/request_file.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/volume_sets.h"

namespace fuzz {
namespace {

using engine_test::ArchiveMember;
using engine_test::Bytes;
using engine_test::Writer;

struct Fixture {
    Bytes archive;
    std::vector<std::uint32_t> offsets;
    std::vector<Bytes> volumes;
    // Parallel to sourceData: Start writes sourceData[i] to sources[i], so both lists must keep
    // the same length and order.
    std::vector<std::string> sources = {"C:\\DATEN\\BRIEF.TXT", "C:\\DATEN\\NOTIZ.TXT",
                                        "C:\\DATEN\\SUB\\LISTE.DAT"};
    std::vector<Bytes> sourceData = {engine_test::TextData(3000), engine_test::TextData(700),
                                     engine_test::NoiseData(1500, 7)};

    Fixture() {
        engine_test::ArchiveBuilder builder("Kommentar");
        // This entry holds 900 bytes and the file to pack under the same path 3000, so old and new
        // contents differ when a request replaces it.
        ArchiveMember brief =
            engine_test::MakeEntry("BRIEF", engine_test::TextData(900), Writer::Normal, "DATEN\\");
        brief.comment = "Dateikommentar";
        offsets.push_back(builder.Add(brief));
        offsets.push_back(builder.Add(engine_test::MakeEntry("NOTIZ", engine_test::TextData(400),
                                                             Writer::SuperFast, "DATEN\\")));
        ArchiveMember raw =
            engine_test::MakeEntry("ROH", engine_test::NoiseData(300, 3), Writer::Stored);
        raw.extension = "BIN";
        offsets.push_back(builder.Add(raw));
        ArchiveMember locked =
            engine_test::MakeEntry("GEHEIM", engine_test::TextData(200), Writer::Fixed);
        locked.password = "Kennwort";
        offsets.push_back(builder.Add(locked));
        ArchiveMember gone =
            engine_test::MakeEntry("WEG", engine_test::TextData(30), Writer::Stored);
        // The offset of this entry is recorded like the others, so a work list made from
        // FixtureOffsets names it too.
        gone.status = 0x80;
        offsets.push_back(builder.Add(gone));
        offsets.push_back(builder.Add(engine_test::MakeEntry("LEER", {}, Writer::Normal)));
        archive = builder.bytes();

        engine_test::ArchiveBuilder set;
        const std::uint32_t at =
            set.Add(engine_test::MakeEntry("TEIL", engine_test::TextData(5000), Writer::Greedy));
        const engine_test::ArchiveEntry entry = engine_test::EntryAt(set.bytes(), at);
        // One cut point gives two volumes, which Start puts on disks 1 and 2; coded data of 2001
        // bytes would be cut at 1000.
        volumes = engine_test::CutEntry(engine_test::Prefix(set.bytes(), at), entry,
                                        {entry.data.size() / 2});
    }
};

const Fixture& TheFixture() {
    static const Fixture fixture;
    return fixture;
}

}  // namespace

const std::vector<std::uint8_t>& FixtureArchive() { return TheFixture().archive; }
const std::vector<std::uint32_t>& FixtureOffsets() { return TheFixture().offsets; }
const std::vector<std::string>& FixtureSources() { return TheFixture().sources; }

EngineMachine::EngineMachine()
    : threads_("HBX_THREADS", "2"),
      machine_({{.letter = 'C'},
                {.letter = 'A', .removable = true, .capacity = kFixtureDiskCapacity}}) {}

// For example, 0x4D gives "update" (low bits 1), delete-after (4) and the comment file (8), no
// password (16 is clear), and method 2 (0x4D >> 5).
formats::Request RebuildRequest(std::uint8_t choice) {
    static constexpr const char* kWords[] = {"add", "update", "freshen", "add"};
    formats::Request request;
    request.word = kWords[choice & 3];
    request.archivePath = (choice & 3) == 3 ? "A:\\ARCHIV.HBX" : "C:\\ARCHIV.HBX";
    request.options.deleteAfter = (choice & 4) != 0;
    if (choice & 8) request.commentFile = "C:\\KOMMENT.TXT";
    if (choice & 16) request.password = "Kennwort";
    request.options.method = static_cast<std::uint8_t>(choice >> 5);
    if (request.options.method > 4) request.options.method = formats::kDefaultMethod;
    request.workList = TheFixture().sources;
    return request;
}

void EngineMachine::Start(std::span<const std::uint8_t> requestFile, const std::string& keys) {
    const Fixture& fixture = TheFixture();
    StartEmpty(requestFile, keys);
    machine_.Write("C:\\ARCHIV.HBX", fixture.archive);
    for (std::size_t i = 0; i < fixture.sources.size(); ++i)
        machine_.Write(fixture.sources[i], fixture.sourceData[i]);
    machine_.Write("C:\\KOMMENT.TXT", "Ein Kommentar\r\nin zwei Zeilen\r\n");
    machine_.Write("C:\\NAME.EXE", "MZ ein Programm");
    WriteOnDisk(1, "DATEN.HBX", fixture.volumes[0]);
    WriteOnDisk(2, "DATEN.001", fixture.volumes[1]);
}

void EngineMachine::StartEmpty(std::span<const std::uint8_t> requestFile, const std::string& keys) {
    // Must come first: it removes the contents of every drive, including anything written before
    // it.
    machine_.Start(keys);
    machine_.MakeDirectory("C:\\OUT");
    machine_.Write("C:\\WORK\\" + std::string(formats::kRequestFileName), requestFile);
}

void EngineMachine::WriteOnDisk(int disk, const std::string& name,
                                std::span<const std::uint8_t> bytes) const {
    // Writes to the disk's own host directory instead of a DOS path, so disk 2 can be filled while
    // disk 1 is in the drive.
    testkit::WriteHostFile(machine_.machine().DiskDir('A', disk) / name, bytes);
}

engine::RunResult EngineMachine::Run() {
    // Declared outside the block so that it outlives the engine state. The prompt and the state
    // must be gone before Finish counts the handles, or a file they still held would be reported
    // as left open; FatalEnd runs inside, while the prompt is installed.
    engine::RunResult result;
    {
        engine::EngineState state;
        const common::CriticalPrompt prompt(state.io);
        result = engine::RunRequest({"C:\\", "C:\\WORK\\", "C:\\WORK\\"}, state);
        if (result.fatal) common::FatalEnd(state.io, *result.fatal);
    }
    machine_.Finish();
    return result;
}

}  // namespace fuzz
