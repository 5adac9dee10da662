/*
 * Turns an entry header into the text of its list line and orders entries for sorting.
 * FormatArchiveEntryLine joins the column texts, while CompareArchiveEntries works on the header
 * values, using the same padded name fields and rounded ratio that the columns show. Nothing here
 * keeps state.
 */
#include "shell/archive_line.h"

#include <cmath>
#include <cstdio>

#include "shell/columns.h"
#include "shell/entry_line.h"

namespace shell {
namespace {

constexpr std::size_t kOffsetWidth = 9;

// An entry that both continues from one volume and into the next shows 'P', because that flag is
// tested first.
char StatusChar(const formats::EntryHeader& header) {
    if (header.hasFlag(formats::efContinuation)) return 'P';
    if (header.hasFlag(formats::efContinues)) return 'N';
    return '.';
}

// The name and extension columns: 8 and 3 characters, as sorting compares them.
std::string NameField(const formats::EntryHeader& header) {
    return LeftAligned(formats::EntryName(header), 8);
}

std::string ExtensionField(const formats::EntryHeader& header) {
    return LeftAligned(formats::EntryExtension(header), 3);
}

// The ratio as its column shows it, in thousandths.
std::int64_t RatioThousandths(const formats::EntryHeader& header) {
    // Avoids the division by zero and agrees with the "0.000" of RatioText.
    if (header.fileSize == 0) return 0;
    // 452 bytes from 1000 give 452, and 1 from 3 gives 333. Rounding makes ratios that differ only
    // beyond the third decimal compare as equal.
    return std::llround(1000.0 * static_cast<double>(CompressedSize(header)) /
                        static_cast<double>(header.fileSize));
}

}  // namespace

// Replacing an entry's comment leaves this value alone, since totalLength and the comment length
// change by the same amount.
std::int64_t CompressedSize(const formats::EntryHeader& header) {
    return header.totalLength - header.fixedLength();
}

std::string RatioText(std::int64_t compressed, std::int64_t uncompressed) {
    if (uncompressed == 0) return "0.000";
    char text[64];
    std::snprintf(text, sizeof text, "%4.3f",
                  static_cast<double>(compressed) / static_cast<double>(uncompressed));
    return text;
}

// The order and widths here must stay in step with the column headings in archive_window.cpp.
std::string FormatArchiveEntryLine(const ArchiveEntry& entry) {
    const formats::EntryHeader& header = entry.header;
    const std::int64_t compressed = CompressedSize(header);
    const auto dateTime = static_cast<std::uint32_t>(header.dateTime);
    std::string line = "  " + NameField(header) + " " + ExtensionField(header) + " ";
    line += RightAligned(header.fileSize, 9) + "  " + RightAligned(compressed, 9);
    line += "  " + RatioText(compressed, header.fileSize);
    line += "  " + FormatDosDate(EntryDate(entry));
    line += "  " + FormatDosTime(static_cast<std::uint16_t>(dateTime & 0xFFFF));
    line += "  " + AttributeText(header.attributes) + "  ";
    line += header.commentLength != 0 ? 'Y' : '.';
    line += header.hasFlag(formats::efPassword) ? 'Y' : '.';
    line += StatusChar(header);
    return line + " " + RightAligned(entry.offset, kOffsetWidth);
}

bool IsContinuation(const ArchiveEntry& entry) {
    return entry.header.hasFlag(formats::efContinuation);
}

// The date is the high word of dateTime and the time the low one: 0x5A216C00 gives 0x5A21. The
// year sits in the top bits, so plain numeric comparison is chronological. The unsigned cast
// matters for years from 2044 on, which set the sign bit.
std::uint16_t EntryDate(const ArchiveEntry& entry) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(entry.header.dateTime) >> 16);
}

// A negative result leaves the existing entry ahead of the added one. Entries are added in archive
// order, so the default case keeps that order with -1 and reverses it with 1.
int CompareArchiveEntries(const ArchiveEntry& existing, const ArchiveEntry& added,
                          std::uint16_t sortKey, bool descending) {
    const formats::EntryHeader& a = existing.header;
    const formats::EntryHeader& b = added.header;
    switch (sortKey) {
        case 1: return CompareSortTexts(NameField(a), NameField(b), descending);
        case 2: return CompareSortTexts(ExtensionField(a), ExtensionField(b), descending);
        case 3: return CompareSortValues(a.fileSize, b.fileSize, descending);
        case 4: return CompareSortValues(CompressedSize(a), CompressedSize(b), descending);
        case 5: return CompareSortValues(EntryDate(existing), EntryDate(added), descending);
        case 6: return CompareSortValues(RatioThousandths(a), RatioThousandths(b), descending);
        default: return descending ? 1 : -1;
    }
}

}  // namespace shell
