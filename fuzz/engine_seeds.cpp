/*
 * Makes the starting inputs for the two engine targets, in the layouts those targets take apart. A
 * request seed is an encoded request file followed by key bytes; a rebuild seed is a choice byte
 * followed by an archive. The requests and archives refer to the files that EngineMachine::Start
 * puts on the machine, so a change to the fixture changes what these seeds exercise. Both writers
 * stop at the first seed that cannot be written and leave the earlier ones in place.
 */
#include <algorithm>
#include <functional>

#include "fuzz/engine_fixture.h"
#include "fuzz/seeds.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/volume_sets.h"

namespace fuzz {
namespace {

using engine_test::ArchiveMember;
using engine_test::Bytes;
using engine_test::Writer;

// The key bytes of `keys`, each the index of its token in kEngineKeys.
Bytes KeyBytes(std::initializer_list<std::string_view> keys) {
    Bytes bytes;
    for (const std::string_view key : keys) {
        const auto at = std::find(std::begin(kEngineKeys), std::end(kEngineKeys), key);
        // KeyScript maps the byte back with a modulo by the table size, so "J" is stored as 2 and
        // "ahead:Esc" as 9. Reordering kEngineKeys changes the meaning of seeds already written.
        bytes.push_back(static_cast<std::uint8_t>(at - std::begin(kEngineKeys)));
    }
    return bytes;
}

// The target directory is filled in for every word, packing ones included; callers overwrite the
// fields in which their case differs.
formats::Request Request(const std::string& word, const std::string& archive,
                         std::vector<std::string> workList) {
    formats::Request request;
    request.word = word;
    request.archivePath = archive;
    request.targetDir = "C:\\OUT";
    request.workList = std::move(workList);
    return request;
}

// Keeps the order of the fixture's entries, so index 0 is BRIEF, 1 is NOTIZ and 2 is ROH in the
// seeds below.
std::vector<std::string> Offsets(const std::vector<std::uint32_t>& offsets) {
    std::vector<std::string> records;
    for (const std::uint32_t offset : offsets)
        records.push_back(formats::FormatOffsetRecord(offset));
    return records;
}

struct RequestSeed {
    const char* name;
    formats::Request request;
    Bytes keys;
};

std::vector<RequestSeed> RequestSeeds() {
    const std::vector<std::string>& sources = FixtureSources();
    const std::vector<std::string> offsets = Offsets(FixtureOffsets());
    std::vector<RequestSeed> seeds;
    // Without keys, a seed's run gets only the closing answers that KeyScript appends.
    const auto put = [&seeds](const char* name, formats::Request request, Bytes keys = {}) {
        seeds.push_back({name, std::move(request), std::move(keys)});
    };

    put("add_new", Request("add", "C:\\NEU.HBX", sources));
    formats::Request existing = Request("add", "C:\\ARCHIV.HBX", sources);
    existing.options.deleteAfter = true;
    existing.commentFile = "C:\\KOMMENT.TXT";
    existing.numbers = {3, 5200, 1, 2, 1, 4, 0, 3};
    put("add_existing", existing);
    formats::Request floppy = Request("add", "A:\\NEU.HBX", sources);
    floppy.options.method = 4;
    floppy.password = "Kennwort";
    put("add_floppy", floppy);
    // The second name is not among the files Start writes, so the work list mixes a present file
    // with a missing one.
    put("update", Request("update", "C:\\ARCHIV.HBX", {sources[0], "C:\\DATEN\\FEHLT.TXT"}));
    formats::Request freshen = Request("freshen", "C:\\ARCHIV.HBX", sources);
    freshen.options.method = 0;
    put("freshen", freshen, KeyBytes({"ahead:Esc"}));

    // The offsets cover all the fixture's entries, and the password is the one its locked entry
    // was made with.
    formats::Request extract = Request("extract", "C:\\ARCHIV.HBX", offsets);
    extract.password = "Kennwort";
    put("extract", extract);
    // The same entry is asked for twice, so its target file can already exist the second time; the
    // keys are there for the questions. The target also ends in a backslash, unlike the default.
    formats::Request twice = Request("extractpath", "C:\\ARCHIV.HBX", {offsets[0], offsets[0]});
    twice.targetDir = "C:\\OUT\\";
    put("extractpath_twice", twice, KeyBytes({"J", "N"}));
    put("test", Request("test", "C:\\ARCHIV.HBX", offsets));
    // Three unusable records, a number far past the archive's end, a word and an empty string,
    // stand between two valid offsets, so work after a bad record is covered too.
    put("extract_bad_offsets",
        Request("extract", "C:\\ARCHIV.HBX", {offsets[1], " 4000000", "zwoelf", "", offsets[2]}),
        KeyBytes({"Enter"}));

    formats::Request volumes = Request("MVA", "A:\\NEU.HBX", sources);
    volumes.options.method = 0;
    put("mva", volumes,
        KeyBytes({"Ctrl-F4", "Enter", "Space", "Enter", "Ctrl-F4", "Enter", "Space", "Enter"}));
    put("sea", Request("SEA", "C:\\NAME.EXE", sources));
    put("extractmva", Request("extractmva", "A:\\DATEN.HBX", {}),
        KeyBytes({"Enter", "Ctrl-F4", "Enter", "Space", "Enter"}));
    formats::Request longTarget = Request("extractpath", "C:\\ARCHIV.HBX", offsets);
    // The inserts turn the 60 letters into parts of 8, 8 and 44, the last far longer than a DOS
    // name; with "C:\OUT\" the path has 69 characters.
    longTarget.targetDir = "C:\\OUT\\" + std::string(60, 'T').insert(8, "\\").insert(17, "\\");
    put("extract_long_target", longTarget);
    formats::Request floppyTarget = Request("extract", "C:\\ARCHIV.HBX", offsets);
    floppyTarget.targetDir = "A:\\";
    put("extract_to_floppy", floppyTarget, KeyBytes({"A"}));
    put("add_dotted_names",
        Request("add", "C:\\ARCHIV.HBX",
                {".\\.\\DATEN\\BRIEF.TXT", "DATEN\\..\\DATEN\\NOTIZ.TXT", "C:\\ARCHIV.HBX"}));
    // C:\DATEN and C:\OUT both exist as directories on the machine, so neither the archive nor the
    // comment can be opened as a plain file.
    formats::Request directory = Request("add", "C:\\DATEN", sources);
    directory.commentFile = "C:\\OUT";
    put("archive_is_a_directory", directory);
    put("sea_on_an_archive", Request("SEA", "C:\\ARCHIV.HBX", sources), KeyBytes({"ahead:Esc"}));
    formats::Request wrongPassword = Request("test", "C:\\ARCHIV.HBX", offsets);
    wrongPassword.password = "falsch";
    put("test_wrong_password", wrongPassword);
    put("no_operation", Request("list", "C:\\ARCHIV.HBX", {}));
    put("no_archive", Request("extract", "", offsets));
    return seeds;
}

// An archive that holds README.TXT twice, under two stored paths.
Bytes SharedNames() {
    // Both entries are called BRIEF but differ in stored path, size and writer. The rebuild's work
    // list holds C:\DATEN\BRIEF.TXT, so the name fits both and the path only the first.
    engine_test::ArchiveBuilder builder;
    builder.Add(
        engine_test::MakeEntry("BRIEF", engine_test::TextData(100), Writer::Stored, "DATEN\\"));
    builder.Add(
        engine_test::MakeEntry("BRIEF", engine_test::TextData(200), Writer::Literals, "ALT\\"));
    return builder.bytes();
}

// The first volume of a set: the rebuild refuses it.
Bytes FirstVolume() {
    engine_test::ArchiveBuilder builder;
    const std::uint32_t at =
        builder.Add(engine_test::MakeEntry("NOTIZ", engine_test::TextData(3000), Writer::Greedy));
    // The coded data are cut at byte 100 and only the first part is kept, so the entry's
    // continuation is absent.
    return engine_test::CutEntry(engine_test::Prefix(builder.bytes(), at),
                                 engine_test::EntryAt(builder.bytes(), at), {100})[0];
}

Bytes Rebuild(std::uint8_t choice, const Bytes& archive) {
    Bytes input = {choice};
    input.insert(input.end(), archive.begin(), archive.end());
    return input;
}

}  // namespace

bool WriteEngineRequestSeeds(const std::filesystem::path& dir) {
    for (const RequestSeed& seed : RequestSeeds()) {
        // The target takes size % kRecordSize trailing bytes as keys, so the encoded request must
        // be whole records and the keys fewer than one record.
        Bytes file = formats::EncodeRequestFile(seed.request);
        file.insert(file.end(), seed.keys.begin(), seed.keys.end());
        if (!WriteSeed(dir, seed.name, file)) return false;
    }
    return true;
}

bool WriteEngineRebuildSeeds(const std::filesystem::path& dir) {
    const Bytes& fixture = FixtureArchive();
    Bytes cut = fixture;
    // The fixture's 300 stored noise bytes alone exceed 100, so the subtraction cannot wrap.
    cut.resize(cut.size() - 100);
    // The choices are the bits RebuildRequest reads: 2 | 8 | 16 is freshen with comment file and
    // password, and 4 << 5 is add with method 4. Values below 32 select method 0; the default
    // replaces only 5 to 7.
    const struct {
        const char* name;
        Bytes input;
    } seeds[] = {
        {"add", Rebuild(0, fixture)},
        {"update_delete_after", Rebuild(1 | 4, fixture)},
        {"freshen_comment_password", Rebuild(2 | 8 | 16, fixture)},
        {"add_on_floppy_superfast", Rebuild(3, fixture)},
        {"add_max", Rebuild(4 << 5, fixture)},
        {"update_cut_short", Rebuild(1, cut)},
        {"add_shared_names", Rebuild(0, SharedNames())},
        {"freshen_shared_names", Rebuild(2, SharedNames())},
        {"add_first_volume", Rebuild(0, FirstVolume())},
        {"add_header_only", Rebuild(0, engine_test::NewVolume())},
    };
    for (const auto& seed : seeds) {
        if (!WriteSeed(dir, seed.name, seed.input)) return false;
    }
    return true;
}

}  // namespace fuzz
