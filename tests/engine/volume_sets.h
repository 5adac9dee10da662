// Multi-volume sets cut by hand, for the tests of the readers (extractmva, the self-extractor):
// an archive built in memory, one of its entries cut at chosen data offsets into a first part
// and continuation entries, each further part beginning a volume of its own. Independent of
// the engine's volume writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/archive_format.h"
#include "tests/engine/archive_builder.h"

namespace engine_test {

using Bytes = std::vector<std::uint8_t>;

// An entry of `data` named NAME.TXT.
ArchiveMember MakeEntry(const std::string& name, Bytes data, Writer writer = Writer::Greedy,
                        const std::string& storedPath = {});

struct ArchiveEntry {
    formats::EntryHeader header;
    Bytes fixedPart;  // header, stored path and comment as the archive holds them
    Bytes data;       // the blocks
};
ArchiveEntry EntryAt(const Bytes& archive, std::uint32_t offset);

// The first `size` bytes of an archive.
Bytes Prefix(const Bytes& archive, std::size_t size);
// A volume's ArchiveHeader alone (counts and comment 0).
Bytes NewVolume(std::uint8_t reserved = 0);
void Append(Bytes& to, std::span<const std::uint8_t> bytes);

// The entry's data cut at `cuts` (ascending data offsets) into parts: the first part (header
// with efContinues, path, comment, data) follows `before`; each further part begins a volume
// as a continuation entry. Only the last part carries the check value and efPassword.
std::vector<Bytes> CutEntry(const Bytes& before, const ArchiveEntry& entry,
                            std::vector<std::size_t> cuts);

}  // namespace engine_test
