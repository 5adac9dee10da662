// The fixed-column lines of the archive window, one per listed entry, and the operations the
// marking, sorting and extraction commands read them back with.
//
// A line is built from the entry's header: mark, name, sizes, ratio, date, time, attributes,
// the comment, password and volume status, and the header's offset in the archive as its last
// nine characters. The offset is read from the end of the line, so a ratio of ten or more,
// which is one character wider and moves the middle columns, never changes it. Positions in
// the comments are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/archive_format.h"

namespace shell {

inline constexpr char kArchiveMarkChar = static_cast<char>(251);  // code page 437 check mark
inline constexpr std::size_t kOffsetWidth = 9;

// totalLength less the header, the stored path and the entry comment.
std::int64_t CompressedSize(const formats::EntryHeader& header);

// compressed / uncompressed with three decimals, at least four characters wide ("0.452",
// "12.000"); "0.000" when the uncompressed size is 0.
std::string RatioText(std::int64_t compressed, std::int64_t uncompressed);

// " T Name     Ext     Größe Kompression Ratio ..." line of the entry whose header is at
// `offset`, unmarked.
std::string FormatArchiveEntryLine(const formats::EntryHeader& header, std::uint32_t offset);

// "P" at position 73: a continuation entry of a multi-volume archive, which no marking
// command marks.
bool IsContinuationLine(std::string_view line);
// The uncompressed size at positions 16-24.
std::uint32_t ArchiveLineSize(std::string_view line);
// The date dd/mm/yy at positions 45-52.
std::string_view ArchiveLineDate(std::string_view line);
// The last nine characters: the header offset, right-aligned, as the work list carries it.
std::string OffsetField(std::string_view line);

// Sorting of the archive list by sortKey 0..6 (0 keeps or reverses the archive order).
int CompareArchiveLines(std::string_view existing, std::string_view added, std::uint16_t sortKey,
                        bool descending);

}  // namespace shell
