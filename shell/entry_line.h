// The fixed-column text lines of the directory window and the operations other commands read
// them with.
//
// A line is the only record of an entry in the list: its mark, name, size, attributes, date and
// time sit at fixed positions, and commands (marking, sorting, opening, copying) read them back
// from there. Positions in the comments are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr char kDirMarkChar = 4;  // code page 437 diamond

// What the directory window needs of a found directory entry.
struct FoundEntry {
    std::string name;  // "NAME.EXT" or "NAME", as DOS returns it
    std::uint8_t attributes = 0;
    std::uint32_t size = 0;
    std::uint16_t time = 0;  // DOS packed time
    std::uint16_t date = 0;  // DOS packed date
};

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;

// " T Name ..." line of the directory window: mark, name, extension, then " <DIR> " for a
// directory or size, attributes HSRA, date dd/mm/yy and time hh:mm:ss for a file.
std::string FormatDirEntryLine(const FoundEntry& entry);

// dd/mm/yy and hh:mm:ss of DOS packed values.
std::string FormatDosDate(std::uint16_t date);
std::string FormatDosTime(std::uint16_t time);
// The system date as the lines show dates.
std::string TodayText();
// HSRA: H hidden, S system, R read-only, A archive, a point for each bit that is clear.
std::string AttributeText(std::uint8_t attributes);

// Positions 16-20 read "<DIR>".
bool IsDirectoryLine(std::string_view line);
bool IsMarked(std::string_view line, char markChar);
// Exchanges markChar and blank at position 1.
void ToggleMark(std::string& line, char markChar);
void SetMark(std::string& line, char markChar, bool marked);

// NAME.EXT (or NAME) from positions 3-10 and 12-14, blanks dropped.
std::string EntryName(std::string_view line);
// The size of a file line (positions 15-23).
std::uint32_t LineSize(std::string_view line);

// d/m/y -> yyyymmdd, each one-character part given a leading "0" and the two-digit year its
// century as DOS dates have it (80-99: 1980-1999, 00-79: 2000-2079), so that the keys' string
// order is the dates' order across 2000; "  /  /  " gives eight blanks.
std::string ToSortableDate(std::string_view date);

// Sorting of the directory list by sortKey 0..6 (0, 4 and 6 keep the found order).
// Returns <0, 0, >0 for `existing` before, equal to, after `added`.
int CompareDirLines(std::string_view existing, std::string_view added, std::uint16_t sortKey,
                    bool descending);
// The rule both lists sort by: plain string order of the compared texts, inverted when
// descending.
int CompareSortTexts(std::string_view existing, std::string_view added, bool descending);
// That rule on the `width` characters at `column` of both lines.
int CompareLineFields(std::string_view existing, std::string_view added, std::size_t column,
                      std::size_t width, bool descending);

// Inserts `line` where a sorted collection with equal keys allowed puts it: before the first
// line that does not compare less.
template <typename Compare>
void InsertSorted(std::vector<std::string>& lines, std::string line, Compare compare) {
    std::size_t low = 0;
    std::size_t high = lines.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (compare(lines[mid], line) < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(low), std::move(line));
}

}  // namespace shell
