// Writes the seed inputs of the fuzz targets, made with the tests' own builders: usage
// make_fuzz_seeds DIR (creates DIR/<target>/ for each target).
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/seeds.h"
#include "tests/codec/kit/block_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using codec_test::Coding;

Bytes Text(std::size_t size, bool crLf) {
    // The hex escape is one byte and ends before the "n", which is no hex digit. The modulo in the
    // loop must match the number of words.
    static const std::string words[] = {"Archiv ", "Datei ", "Block ", "Fenster ", "\xE4nderung "};
    // The fixed seed makes every run produce the same bytes, so a shorter text is the beginning of
    // a longer one with the same line ends.
    std::mt19937 random(11);
    Bytes out;
    while (out.size() < size) {
        const std::string& word = words[random() % 5];
        out.insert(out.end(), word.begin(), word.end());
        // Drawn whatever crLf says, so both settings follow the same sequence of words and line
        // breaks.
        if (random() % 6 == 0) {
            if (crLf) out.push_back(13);
            out.push_back(10);
        }
    }
    // The loop stops only after reaching or passing the size; this trims the excess, which may
    // split a word or a line end.
    out.resize(size);
    return out;
}

// Entry data of each coding, whole or cut into two volumes, and damaged.
bool WriteDecodeSeeds(const std::filesystem::path& dir) {
    // The cut is a fraction of the coded data in 256ths: 128 cuts at half, and 200 would cut 1000
    // bytes at 781.
    struct Seed {
        const char* name;
        Bytes file;
        codec_test::EntryOptions options;
        uint8_t cut;
    };
    const Bytes runs(40000, 'a');  // two blocks that code to a few bytes
    const Seed seeds[] = {
        {"stored", Text(300, false), {Coding::Stored, false}, 0},
        {"literals", Text(400, false), {Coding::Literals, false}, 0},
        {"greedy", Text(2000, false), {Coding::Greedy, false}, 0},
        {"greedy_cut", Text(2000, false), {Coding::Greedy, false}, 128},
        {"crlf_folded", Text(2000, true), {Coding::Greedy, true}, 0},
        {"fixed", Text(1500, false), {Coding::Fixed, false}, 0},
        {"two_blocks", runs, {Coding::Greedy, false}, 0},
        {"two_blocks_fixed_cut", runs, {Coding::Fixed, false}, 200},
    };
    for (const Seed& seed : seeds) {
        const Bytes entry = codec_test::buildEntry(seed.file, seed.options);
        // The flag travels in the input's option byte, so it has to agree with the coding the
        // entry was built with.
        const bool fixed = seed.options.coding == Coding::Fixed;
        // The size passed is that of the plain file, not of the coded entry. It is stored in three
        // bytes, low byte first: 40000 becomes 0x40, 0x9C, 0x00.
        if (!fuzz::WriteSeed(dir, seed.name,
                             fuzz::MakeDecodeInput(fixed, static_cast<uint32_t>(seed.file.size()),
                                                   seed.cut, entry)))
            return false;
    }
    // Damaged: a block of length 0, and an entry cut inside its block.
    const Bytes empty = codec_test::storedBlock({});
    Bytes cutShort = codec_test::buildEntry(Text(500, false), {Coding::Greedy, false});
    cutShort.resize(cutShort.size() / 2);
    // Both inputs declare more than their data hold: 5 bytes for a block of none, and 500 for half
    // an entry. The second is not written if the first fails.
    return fuzz::WriteSeed(dir, "empty_block", fuzz::MakeDecodeInput(false, 5, 0, empty)) &&
           fuzz::WriteSeed(dir, "cut_short", fuzz::MakeDecodeInput(false, 500, 0, cutShort));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    // Each row pairs a subdirectory of DIR with the function that fills it; a new target needs a
    // row here to get its seeds.
    const struct {
        const char* target;
        bool (*write)(const std::filesystem::path& dir);
    } kTargets[] = {
        {"decode_entry", WriteDecodeSeeds},
        {"archive_extract", fuzz::WriteArchiveSeeds},
        {"engine_request", fuzz::WriteEngineRequestSeeds},
        {"engine_rebuild", fuzz::WriteEngineRebuildSeeds},
        {"extract_volumes", fuzz::WriteVolumeSeeds},
        {"shell_request", fuzz::WriteShellRequestSeeds},
        {"shell_config", fuzz::WriteShellConfigSeeds},
        {"archive_window", fuzz::WriteArchiveWindowSeeds},
        {"text_viewer", fuzz::WriteTextViewerSeeds},
        {"self_extractor", fuzz::WriteStubSeeds},
        {"dos_state", fuzz::WriteStateSeeds},
        {"dos_drives", fuzz::WriteDriveTableSeeds},
    };
    for (const auto& target : kTargets) {
        // The first failure ends the program with status 1, so later targets get no seeds while
        // the earlier directories stay. A wrong argument count returns 2 before anything is
        // written.
        if (!target.write(std::filesystem::path(argv[1]) / target.target)) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write the seeds of %s\n", target.target);
            return 1;
        }
    }
    return 0;
}
