// The fixed-column lines of the archive window, one per listed entry, and the entry each line
// is drawn from.
//
// A line is built from the entry's header: mark, name, sizes, ratio, date, time, attributes,
// the comment, password and volume status, and the header's offset in the archive as its last
// nine characters. Only the mark is ever read back from a line: sizes, dates, flags and the
// offset come from the entry kept beside it, so a size of ten digits or a ratio of ten and
// more, which widen the middle columns, changes no count, mark or request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/archive_format.h"

namespace shell {

inline constexpr char kArchiveMarkChar = static_cast<char>(251);  // code page 437 check mark

// One listed entry: its header and where the header is in the archive.
struct ArchiveEntry {
    formats::EntryHeader header;
    std::uint32_t offset = 0;
};

// totalLength less the header, the stored path and the entry comment.
std::int64_t CompressedSize(const formats::EntryHeader& header);

// compressed / uncompressed with three decimals, at least four characters wide ("0.452",
// "12.000"); "0.000" when the uncompressed size is 0.
std::string RatioText(std::int64_t compressed, std::int64_t uncompressed);

// " T Name     Ext     Größe Kompression Ratio ..." line of the entry, unmarked.
std::string FormatArchiveEntryLine(const ArchiveEntry& entry);

// A continuation entry of a multi-volume archive ("P"), which no marking command marks.
bool IsContinuation(const ArchiveEntry& entry);
// The DOS packed date of the entry.
std::uint16_t EntryDate(const ArchiveEntry& entry);

// Sorting of the archive list by sortKey 0..6 (0 keeps or reverses the archive order): name,
// extension, uncompressed size, compressed size, date, ratio.
int CompareArchiveEntries(const ArchiveEntry& existing, const ArchiveEntry& added,
                          std::uint16_t sortKey, bool descending);

}  // namespace shell
