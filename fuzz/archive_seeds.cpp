/*
 * Builds three archives in memory with the tests' builder, writes each as a seed, then writes a
 * damaged copy of the first. The first archive therefore has to stay at the front of the list and
 * keep its comment length, since the damage is done at a fixed offset. The first seed that cannot
 * be written ends the work with false.
 */
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/volume_sets.h"

namespace fuzz {

using engine_test::ArchiveMember;
using engine_test::MakeEntry;
using engine_test::Writer;

bool WriteArchiveSeeds(const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, engine_test::ArchiveBuilder>> seeds;

    // The offset used for the damaged copy counts the 9 characters of this comment; another text
    // needs another number there.
    engine_test::ArchiveBuilder mixed("Kommentar");
    ArchiveMember withPath = MakeEntry("PFAD", engine_test::TextData(600), Writer::Normal);
    withPath.storedPath = "SUB\\TIEF\\";
    withPath.comment = "Dateikommentar";
    mixed.Add(withPath);
    mixed.Add(MakeEntry("FEST", engine_test::TextData(900), Writer::SuperFast));
    mixed.Add(MakeEntry("ROH", engine_test::NoiseData(40, 3), Writer::Stored));
    ArchiveMember folded = MakeEntry("ZEILEN", engine_test::TextData(1200), Writer::Greedy);
    folded.foldCrLf = true;
    mixed.Add(folded);
    ArchiveMember locked = MakeEntry("GEHEIM", engine_test::TextData(200), Writer::Literals);
    locked.password = "Kennwort";
    mixed.Add(locked);
    ArchiveMember gone = MakeEntry("WEG", engine_test::TextData(30), Writer::Stored);
    gone.status = 0x80;
    mixed.Add(gone);
    mixed.Add(MakeEntry("LEER", {}, Writer::Normal));
    seeds.emplace_back("mixed", mixed);

    engine_test::ArchiveBuilder blocks;
    blocks.Add(MakeEntry("B32001", engine_test::TextData(32001), Writer::Max));
    seeds.emplace_back("two_blocks", blocks);

    // One entry climbs out through its stored path, the other carries a drive colon in its name:
    // two of the things the target's CheckTarget refuses.
    engine_test::ArchiveBuilder hostile;
    ArchiveMember up = MakeEntry("BOESE", engine_test::TextData(20), Writer::Stored);
    up.storedPath = "..\\..\\";
    hostile.Add(up);
    hostile.Add(MakeEntry("C:X", engine_test::TextData(20), Writer::Stored));
    seeds.emplace_back("hostile_names", hostile);

    for (const auto& [name, builder] : seeds) {
        if (!WriteSeed(dir, name, builder.bytes())) return false;
    }
    // An entry whose totalLength is 0: a walk must stop there, not repeat it.
    std::vector<std::uint8_t> stuck = seeds[0].second.bytes();
    // 12 + 9 puts the first entry at byte 21, and the fill clears bytes 23 to 26, its totalLength.
    // The rest of the entry stays valid, so the walk gets as far as this field.
    const std::size_t first = 12 + 9;  // after the archive header and its comment
    std::fill_n(stuck.begin() + first + 2, 4, 0);
    return WriteSeed(dir, "total_length_zero", stuck);
}

}  // namespace fuzz
