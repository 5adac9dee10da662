/*
 * Makes the seed inputs of the extract_volumes fuzz target. A small archive is built in memory and
 * its entry cut into volumes; InTurn lays these on disks 1, 2, ... and adds the key bytes,
 * MakeVolumeInput turns the set into the input's layout, and WriteSeed stores it. Some sets are
 * altered in between: a volume repeated under the same name, a mark that more follows, a damaged
 * header.
 */
#include <algorithm>

#include "engine/volumes.h"
#include "fuzz/seeds.h"
#include "fuzz/volume_input.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/volume_sets.h"

namespace fuzz {
namespace {

using engine_test::ArchiveBuilder;
using engine_test::Bytes;
using engine_test::CutEntry;
using engine_test::EntryAt;
using engine_test::MakeEntry;
using engine_test::Prefix;
using engine_test::Writer;

constexpr std::size_t kArchiveHeader = formats::kArchiveHeaderSize;

// The key bytes of `keys`, each the index of its token in kVolumeKeys.
std::vector<std::uint8_t> Keys(std::initializer_list<std::string_view> keys) {
    std::vector<std::uint8_t> bytes;
    for (const std::string_view key : keys) {
        // A token missing from the table would give 6, one past the last index, so the spelling
        // must match kVolumeKeys; "Esc" gives 2.
        const auto at = std::find(std::begin(kVolumeKeys), std::end(kVolumeKeys), key);
        bytes.push_back(static_cast<std::uint8_t>(at - std::begin(kVolumeKeys)));
    }
    return bytes;
}

// Volumes 0, 1, ... on disks 1, 2, ...
VolumeSet InTurn(const std::vector<Bytes>& volumes, std::vector<std::uint8_t> keys) {
    VolumeSet set;
    for (std::size_t i = 0; i < volumes.size(); ++i)
        set.disks.push_back({static_cast<unsigned>(i), volumes[i]});
    set.keys = std::move(keys);
    return set;
}

// One entry of `data` cut at `cuts` (fractions of its data, in 1/256) over the volumes.
std::vector<Bytes> CutOne(Writer writer, const Bytes& data, std::vector<std::size_t> cuts,
                          const std::string& password = {}) {
    ArchiveBuilder builder("Satz");
    engine_test::ArchiveMember member = MakeEntry("TEXT", data, writer);
    member.password = password;
    const std::uint32_t at = builder.Add(member);
    const engine_test::ArchiveEntry entry = EntryAt(builder.bytes(), at);
    // Fractions become offsets here, rounded down: with 6000 bytes of data a cut of 100 falls at
    // 6000 * 100 / 256 = 2343.
    for (std::size_t& cut : cuts) cut = entry.data.size() * cut / 256;
    return CutEntry(Prefix(builder.bytes(), at), entry, cuts);
}

}  // namespace

bool WriteVolumeSeeds(const std::filesystem::path& dir) {
    const Bytes text = engine_test::TextData(6000);
    const std::vector<std::uint8_t> oneChange = Keys({"Ctrl-F4 Enter"});
    const std::vector<std::uint8_t> twoChanges = Keys({"Ctrl-F4 Enter", "Ctrl-F4 Enter"});

    // The entry's password has to equal kVolumePassword, the one the request gives when the set's
    // flag is on.
    VolumeSet password = InTurn(CutOne(Writer::Stored, text, {1}, "Kennwort"), oneChange);
    password.password = true;

    // Last week's DATEN.001 on disk 2, a continuation of a file of the same name and another
    // date; the right one on disk 3.
    const std::vector<Bytes> two = CutOne(Writer::Greedy, text, {100});
    Bytes stale = two[1];
    // The continuation's entry header lies straight behind the volume's own archive header.
    formats::EntryHeader header = *formats::ReadEntryHeader(
        std::span(stale).subspan(kArchiveHeader, formats::kEntryHeaderSize));
    // Changes the date alone; name and data stay those of the right part.
    header.dateTime += 1;
    const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
    std::copy(bytes.begin(), bytes.end(), stale.begin() + kArchiveHeader);
    VolumeSet sameName = InTurn({two[0], stale, two[1]}, twoChanges);
    // InTurn numbered disk 3 as volume 2, but it holds DATEN.001, as disk 2 does.
    sameName.disks[2].volume = 1;

    // Between entries: volume 1 ends marked, the next entry begins volume 2.
    ArchiveBuilder one, next;
    one.Add(MakeEntry("EINS", engine_test::TextData(900)));
    next.Add(MakeEntry("ZWEI", engine_test::NoiseData(700, 7)));
    Bytes marked = one.bytes();
    // No entry is cut here, so the mark in the archive header has to tell that another volume
    // follows.
    marked[3] = engine::kMoreVolumes;

    // A hostile name continued on the next disk, then a sound entry.
    ArchiveBuilder hostile;
    const std::uint32_t up = hostile.Add(MakeEntry("..", text, Writer::Greedy, "..\\"));
    std::vector<Bytes> passed =
        CutEntry(Prefix(hostile.bytes(), up), EntryAt(hostile.bytes(), up), {10});
    ArchiveBuilder sound;
    sound.Add(MakeEntry("GUT", engine_test::TextData(500)));
    // Left without its archive header, so that GUT follows the last part of the hostile entry
    // within the same volume.
    engine_test::Append(passed[1], std::span(sound.bytes()).subspan(kArchiveHeader));

    std::vector<Bytes> damaged = two;
    damaged[1][kArchiveHeader] ^= 0xFF;  // the continuation's entryMagic

    // As a rule there is one Ctrl-F4 Enter for each disk after the first; the damaged set adds an
    // Enter, and the last seed has Esc in place of the change.
    const struct {
        const char* name;
        VolumeSet set;
    } seeds[] = {
        {"two_volumes", InTurn(two, oneChange)},
        {"three_volumes_fixed", InTurn(CutOne(Writer::Fixed, text, {2, 130}), twoChanges)},
        {"one_byte_part", InTurn(CutOne(Writer::Greedy, text, {50, 51}), twoChanges)},
        {"password", password},
        {"same_name_on_two_disks", sameName},
        {"marked_end_between_entries", InTurn({marked, next.bytes()}, oneChange)},
        {"hostile_name_continued", InTurn(passed, oneChange)},
        {"damaged_continuation", InTurn(damaged, Keys({"Ctrl-F4 Enter", "Enter"}))},
        {"esc_at_the_prompt", InTurn(two, Keys({"Esc"}))},
    };
    for (const auto& seed : seeds) {
        // The first failed write ends the work; seeds written before it stay in the directory.
        if (!WriteSeed(dir, seed.name, MakeVolumeInput(seed.set))) return false;
    }
    return true;
}

}  // namespace fuzz
