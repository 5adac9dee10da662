// The fixed-column text lines of the directory window, the entry each line is drawn from, and
// what both windows' lists share: the mark, the name columns, sorting.
//
// A line shows its entry's mark, name, size, attributes, date and time at fixed positions; the
// window keeps the entry beside it, and the commands take sizes, attributes and dates from
// there, so that a size of ten digits, which widens the size column, moves no value. Positions
// in the comments are 1-based.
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

bool IsDirectory(const FoundEntry& entry);
// A file with the archive attribute: only such a file is taken as an archive from the list.
bool HasArchiveBit(const FoundEntry& entry);
bool IsMarked(std::string_view line, char markChar);
// Exchanges markChar and blank at position 1.
void ToggleMark(std::string& line, char markChar);
void SetMark(std::string& line, char markChar, bool marked);

// yyyymmdd of a DOS packed date, the form ToSortableDate gives a shown date.
std::string SortableDate(std::uint16_t date);
// d/m/y -> yyyymmdd, each one-character part given a leading "0" and the two-digit year its
// century as DOS dates have it (80-99: 1980-1999, 00-79: 2000-2079), so that the keys' string
// order is the dates' order across 2000; "  /  /  " gives eight blanks.
std::string ToSortableDate(std::string_view date);

// Sorting of the directory list by sortKey 0..6 (0, 4 and 6 keep the found order): name,
// extension, size (directories above every file), date (directories, which show none, first).
// Returns <0, 0, >0 for `existing` before, equal to, after `added`.
int CompareDirEntries(const FoundEntry& existing, const FoundEntry& added, std::uint16_t sortKey,
                      bool descending);
// The rule both lists sort by: plain string order of the compared texts, or the order of the
// compared numbers, inverted when descending.
int CompareSortTexts(std::string_view existing, std::string_view added, bool descending);
int CompareSortValues(std::int64_t existing, std::int64_t added, bool descending);

// A line of a list and the entry it is drawn from.
template <typename Entry>
struct ListedEntry {
    std::string line;
    Entry entry;
};

// Inserts `item` where a sorted collection with equal keys allowed puts it: before the first
// item that does not compare less.
template <typename Item, typename Compare>
void InsertSorted(std::vector<Item>& items, Item item, Compare compare) {
    std::size_t low = 0;
    std::size_t high = items.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (compare(items[mid], item) < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(low), std::move(item));
}

}  // namespace shell
