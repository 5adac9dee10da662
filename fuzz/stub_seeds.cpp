/*
 * Builds the seeds for the self_extractor target around two archives: one of mixed entries, also
 * used cut and damaged, and one whose single entry continues in a second volume. WriteStubSeeds
 * combines them with a length field, keys and a target choice, and MakeStubInput lays out the
 * bytes.
 */
#include "fuzz/seeds.h"
#include "fuzz/stub_input.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/volume_sets.h"

namespace fuzz {
namespace {

using engine_test::ArchiveBuilder;
using engine_test::Bytes;
using engine_test::MakeEntry;
using engine_test::Writer;

// Code size of each seed's image; a length field of the same value points exactly at the archive.
constexpr std::uint16_t kCode = 64;

Bytes Mixed() {
    // The literal is split after \x81 because a hex escape takes in every hex digit that follows,
    // and the c of the next piece is one.
    ArchiveBuilder builder(
        "Willkommen\r\n\x01 Gl\x81"
        "ck!\r\n");
    builder.Add(MakeEntry("STORED", engine_test::NoiseData(900, 1), Writer::Stored));
    builder.Add(MakeEntry("LIT", engine_test::TextData(500), Writer::Literals, "SUB\\"));
    engine_test::ArchiveMember greedy =
        MakeEntry("GREEDY", engine_test::TextData(1500), Writer::Greedy, "SUB\\TIEF\\");
    greedy.foldCrLf = true;
    greedy.comment = "ein Kommentar, der nicht entpackt wird";
    builder.Add(greedy);
    builder.Add(MakeEntry("FIXED", engine_test::TextData(700), Writer::Fixed));
    builder.Add(MakeEntry("EMPTY", {}));
    builder.Add(MakeEntry("..", engine_test::TextData(20), Writer::Stored, "..\\"));
    return builder.bytes();
}

// One entry cut into NAME.EXE's archive and NAME.001.
std::vector<Bytes> Continued() {
    ArchiveBuilder builder;
    const std::uint32_t at = builder.Add(MakeEntry("TEIL", engine_test::TextData(4000)));
    const engine_test::ArchiveEntry entry = engine_test::EntryAt(builder.bytes(), at);
    // Cuts the entry's data after its first third, behind the archive bytes that precede the
    // entry.
    return engine_test::CutEntry(engine_test::Prefix(builder.bytes(), at), entry,
                                 {entry.data.size() / 3});
}

}  // namespace

bool WriteStubSeeds(const std::filesystem::path& dir) {
    const Bytes mixed = Mixed();
    Bytes cut = mixed;
    // Two thirds of the archive remain, so it ends early.
    cut.resize(mixed.size() * 2 / 3);
    Bytes damaged = mixed;
    // Inverts all eight bits of one byte, 40 bytes behind the archive header.
    damaged[formats::kArchiveHeaderSize + 40] ^= 0xFF;
    const std::vector<Bytes> continued = Continued();
    // An input has just one archive part, so both volumes are joined here. Passing the first one's
    // size as the cut makes ParseStubInput separate them again at the same place.
    Bytes bothParts = continued[0];
    bothParts.insert(bothParts.end(), continued[1].begin(), continued[1].end());
    const auto first = static_cast<std::uint16_t>(continued[0].size());
    // Leaves program empty, since MakeStubInput stores the code size and not the code.
    const auto image = [](std::uint16_t lengthField, std::vector<std::uint8_t> keys,
                          bool targetGiven = true) {
        StubImage made;
        made.lengthField = lengthField;
        made.codeBytes = kCode;
        made.targetGiven = targetGiven;
        made.keys = std::move(keys);
        return made;
    };
    const std::vector<std::uint8_t> yes = {0}, no = {1};  // indexes into kStubKeys
    // With 64 bytes of code, the short length field (44) points into the zeros of the code and the
    // long one (104) lands 40 bytes inside the archive. The continued seed has two Enter keys, one
    // to start and one for a disk prompt.
    const struct {
        const char* name;
        Bytes input;
    } seeds[] = {
        {"mixed", MakeStubInput(image(kCode, yes), mixed)},
        {"declined", MakeStubInput(image(kCode, no), mixed)},
        {"into_the_current_directory", MakeStubInput(image(kCode, yes, false), mixed)},
        {"length_field_short", MakeStubInput(image(kCode - 20, yes), mixed)},
        {"length_field_long", MakeStubInput(image(kCode + 40, yes), mixed)},
        {"image_cut", MakeStubInput(image(kCode, yes), cut)},
        {"header_cut", MakeStubInput(image(kCode, yes), Bytes(mixed.begin(), mixed.begin() + 5))},
        {"damaged_archive", MakeStubInput(image(kCode, yes), damaged)},
        {"continued_in_name_001", MakeStubInput(image(kCode, {0, 0}), bothParts, first)},
        {"stub_alone", MakeStubInput(image(kCode, yes), {})},
    };
    for (const auto& seed : seeds) {
        if (!WriteSeed(dir, seed.name, seed.input)) return false;
    }
    return true;
}

}  // namespace fuzz
