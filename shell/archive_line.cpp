#include "shell/archive_line.h"

#include <cstdio>

#include "shell/columns.h"
#include "shell/entry_line.h"

namespace shell {
namespace {

char StatusChar(const formats::EntryHeader& header) {
    if (header.hasFlag(formats::efContinuation)) return 'P';
    if (header.hasFlag(formats::efContinues)) return 'N';
    return '.';
}

}  // namespace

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

std::string FormatArchiveEntryLine(const formats::EntryHeader& header, std::uint32_t offset) {
    const std::int64_t compressed = CompressedSize(header);
    const auto dateTime = static_cast<std::uint32_t>(header.dateTime);
    std::string line = "  " + LeftAligned(formats::EntryName(header), 8) + " " +
                       LeftAligned(formats::EntryExtension(header), 3) + " ";
    line += RightAligned(header.fileSize, 9) + "  " + RightAligned(compressed, 9);
    line += "  " + RatioText(compressed, header.fileSize);
    line += "  " + FormatDosDate(static_cast<std::uint16_t>(dateTime >> 16));
    line += "  " + FormatDosTime(static_cast<std::uint16_t>(dateTime & 0xFFFF));
    line += "  " + AttributeText(header.attributes) + "  ";
    line += header.commentLength != 0 ? 'Y' : '.';
    line += header.hasFlag(formats::efPassword) ? 'Y' : '.';
    line += StatusChar(header);
    return line + " " + RightAligned(offset, kOffsetWidth);
}

bool IsContinuationLine(std::string_view line) { return Field(line, 73, 1) == "P"; }

std::uint32_t ArchiveLineSize(std::string_view line) { return FieldDigits(line, 16, 9); }

std::string_view ArchiveLineDate(std::string_view line) { return Field(line, 45, 8); }

std::string OffsetField(std::string_view line) {
    return std::string(line.substr(line.size() > kOffsetWidth ? line.size() - kOffsetWidth : 0));
}

int CompareArchiveLines(std::string_view existing, std::string_view added, std::uint16_t sortKey,
                        bool descending) {
    switch (sortKey) {
        case 1: return CompareLineFields(existing, added, 3, 8, descending);
        case 2: return CompareLineFields(existing, added, 12, 3, descending);
        case 3: return CompareLineFields(existing, added, 16, 9, descending);
        case 4: return CompareLineFields(existing, added, 27, 9, descending);
        case 5:
            return CompareSortTexts(ToSortableDate(ArchiveLineDate(existing)),
                                    ToSortableDate(ArchiveLineDate(added)), descending);
        case 6: return CompareLineFields(existing, added, 38, 5, descending);
        default: return descending ? 1 : -1;
    }
}

}  // namespace shell
