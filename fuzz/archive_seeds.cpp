#include "fuzz/archive_seeds.h"

#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/archive_builder.h"

namespace fuzz {
namespace {

using engine_test::ArchiveMember;
using engine_test::Writer;

ArchiveMember MakeEntry(const char* name, Writer writer, std::vector<std::uint8_t> data) {
    ArchiveMember member;
    member.name = name;
    member.writer = writer;
    member.data = std::move(data);
    return member;
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

bool WriteArchiveSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::vector<std::pair<std::string, engine_test::ArchiveBuilder>> seeds;

    engine_test::ArchiveBuilder mixed("Kommentar");
    ArchiveMember withPath = MakeEntry("PFAD", Writer::Normal, engine_test::TextData(600));
    withPath.storedPath = "SUB\\TIEF\\";
    withPath.comment = "Dateikommentar";
    mixed.Add(withPath);
    mixed.Add(MakeEntry("FEST", Writer::SuperFast, engine_test::TextData(900)));
    mixed.Add(MakeEntry("ROH", Writer::Stored, engine_test::NoiseData(40, 3)));
    ArchiveMember folded = MakeEntry("ZEILEN", Writer::Greedy, engine_test::TextData(1200));
    folded.foldCrLf = true;
    mixed.Add(folded);
    ArchiveMember locked = MakeEntry("GEHEIM", Writer::Literals, engine_test::TextData(200));
    locked.password = "Kennwort";
    mixed.Add(locked);
    ArchiveMember gone = MakeEntry("WEG", Writer::Stored, engine_test::TextData(30));
    gone.status = 0x80;
    mixed.Add(gone);
    mixed.Add(MakeEntry("LEER", Writer::Normal, {}));
    seeds.emplace_back("mixed", mixed);

    engine_test::ArchiveBuilder blocks;
    blocks.Add(MakeEntry("B32001", Writer::Max, engine_test::TextData(32001)));
    seeds.emplace_back("two_blocks", blocks);

    engine_test::ArchiveBuilder hostile;
    ArchiveMember up = MakeEntry("BOESE", Writer::Stored, engine_test::TextData(20));
    up.storedPath = "..\\..\\";
    hostile.Add(up);
    hostile.Add(MakeEntry("C:X", Writer::Stored, engine_test::TextData(20)));
    seeds.emplace_back("hostile_names", hostile);

    for (const auto& [name, builder] : seeds) {
        if (!Write(dir / name, builder.bytes())) return false;
    }
    // An entry whose totalLength is 0: a walk must stop there, not repeat it.
    std::vector<std::uint8_t> stuck = seeds[0].second.bytes();
    const std::size_t first = 12 + 9;  // after the archive header and its comment
    std::fill_n(stuck.begin() + first + 2, 4, 0);
    return Write(dir / "total_length_zero", stuck);
}

}  // namespace fuzz
