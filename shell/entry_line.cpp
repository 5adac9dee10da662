/*
 * Turns found directory entries into the fixed-column lines of the list and into the keys that
 * order them. Packed dates take two paths: day first with a two-digit year for showing, and year
 * first with four digits for comparing as plain strings. Dates in shown form are converted to that
 * second form, so both kinds can be compared. The mark lives only in a line's first character, so
 * a line formatted anew from its entry starts unmarked.
 */
#include "shell/entry_line.h"

#include <cctype>
#include <cstdio>

#include "platform/dos/dos.h"
#include "shell/columns.h"

namespace shell {
namespace {

// `text` in exactly `width` characters: cut or blank-padded.
std::string Fitted(std::string_view text, std::size_t width) {
    return LeftAligned(text.substr(0, width), width);
}

std::string TwoDigits(unsigned value) {
    char text[4];
    // The remainder cuts a full year to its last two digits: 1997 gives "97", 2005 gives "05".
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

std::string WithLeadingZero(std::string_view part) {
    return part.size() == 1 ? "0" + std::string(part) : std::string(part);
}

// A year of two digits with its century; anything else keeps its place with two blanks.
std::string WithCentury(std::string_view year) {
    const std::string digits = WithLeadingZero(year);
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const bool twoDigits = digits.size() == 2 && isDigit(digits[0]) && isDigit(digits[1]);
    if (!twoDigits) return "  " + digits;
    // Both sides are two digits, so string order is number order: "97" becomes 1997, "05" becomes
    // 2005.
    return (digits >= "80" ? "19" : "20") + digits;
}

// The name and extension columns of a line: 8 and 3 characters.
struct NameColumns {
    std::string name;
    std::string extension;
};

// Splits at the first point. Without a point the extension is three blanks; the entry ".." gives a
// blank name and the extension ".".
NameColumns NameParts(const FoundEntry& entry) {
    std::string_view name = entry.name;
    std::string_view extension;
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
        extension = name.substr(dot + 1);
        name = name.substr(0, dot);
    }
    return {Fitted(name, 8), Fitted(extension, 3)};
}

}  // namespace

// Day in bits 0-4, month in 5-8, years since 1980 in 9-15: 0x226F holds 15, 3 and 17 and gives
// 15/03/97.
std::string FormatDosDate(std::uint16_t date) {
    const unsigned day = date & 0x1F;
    const unsigned month = (date >> 5) & 0x0F;
    const unsigned year = 1980 + (date >> 9);
    return TwoDigits(day) + "/" + TwoDigits(month) + "/" + TwoDigits(year);
}

std::string FormatDosTime(std::uint16_t time) {
    const unsigned hour = time >> 11;
    const unsigned minute = (time >> 5) & 0x3F;
    // DOS counts seconds in steps of two: 0x6DAF holds 13, 45 and 15 and gives 13:45:30.
    const unsigned second = (time & 0x1F) * 2;
    return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string FormatDirEntryLine(const FoundEntry& entry) {
    const NameColumns columns = NameParts(entry);
    std::string line = "  " + columns.name + " " + columns.extension;
    if (IsDirectory(entry)) return line + " <DIR> ";
    // The size fills positions 15-23 directly after the extension, with no blank reserved between
    // them.
    line += RightAligned(entry.size, 9) + " " + AttributeText(entry.attributes);
    return line + " " + FormatDosDate(entry.date) + " " + FormatDosTime(entry.time);
}

std::string TodayText() {
    const dos::SystemDate date = dos::GetDate();
    // The year has seven bits, so only 1980 to 2107 can be packed.
    const std::uint16_t packed =
        static_cast<std::uint16_t>(((date.year - 1980) << 9) | (date.month << 5) | date.day);
    return FormatDosDate(packed);
}

std::string AttributeText(std::uint8_t attributes) {
    return {(attributes & kAttrHidden) ? 'H' : '.', (attributes & kAttrSystem) ? 'S' : '.',
            (attributes & kAttrReadOnly) ? 'R' : '.', (attributes & kAttrArchive) ? 'A' : '.'};
}

bool IsDirectory(const FoundEntry& entry) { return (entry.attributes & kAttrDirectory) != 0; }

bool HasArchiveBit(const FoundEntry& entry) {
    return !IsDirectory(entry) && (entry.attributes & kAttrArchive) != 0;
}

bool IsMarked(std::string_view line, char markChar) { return !line.empty() && line[0] == markChar; }

void ToggleMark(std::string& line, char markChar) {
    SetMark(line, markChar, !IsMarked(line, markChar));
}

void SetMark(std::string& line, char markChar, bool marked) {
    if (!line.empty()) line[0] = marked ? markChar : ' ';
}

std::string SortableDate(std::uint16_t date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04u%02u%02u", 1980u + (date >> 9), (date >> 5) & 0x0Fu,
                  date & 0x1Fu);
    return text;
}

std::string ToSortableDate(std::string_view date) {
    const std::size_t first = date.find('/');
    if (first == std::string_view::npos) return WithLeadingZero(date);
    const std::size_t last = date.rfind('/');
    const std::string_view day = date.substr(0, first);
    // With a single slash, first equals last; without this test the length would wrap round and
    // the year would be taken as the month too.
    const std::string_view month =
        last > first ? date.substr(first + 1, last - first - 1) : std::string_view{};
    const std::string_view year = date.substr(last + 1);
    return WithCentury(year) + WithLeadingZero(month) + WithLeadingZero(day);
}

int CompareDirEntries(const FoundEntry& existing, const FoundEntry& added, std::uint16_t sortKey,
                      bool descending) {
    const auto dateKey = [](const FoundEntry& entry) {
        return IsDirectory(entry) ? std::string() : SortableDate(entry.date);
    };
    switch (sortKey) {
        case 1:
            return CompareSortTexts(NameParts(existing).name, NameParts(added).name, descending);
        case 2:
            return CompareSortTexts(NameParts(existing).extension, NameParts(added).extension,
                                    descending);
        case 3: {
            const auto sizeKey = [](const FoundEntry& entry) -> std::int64_t {
                // One above the largest 32-bit size, so even a file of 4294967295 bytes compares
                // below a directory.
                return IsDirectory(entry) ? std::int64_t{1} << 32 : entry.size;
            };
            return CompareSortValues(sizeKey(existing), sizeKey(added), descending);
        }
        case 5: return CompareSortTexts(dateKey(existing), dateKey(added), descending);
        // No key is compared here: InsertSorted takes -1 as "go further right" and appends each
        // new entry, while 1 puts it in front, so descending gives the found order reversed.
        default: return descending ? 1 : -1;
    }
}

// Characters compare as unsigned bytes, so code page 437 letters above 127 come after all ASCII
// ones.
int CompareSortTexts(std::string_view existing, std::string_view added, bool descending) {
    const int order = existing < added ? -1 : (existing == added ? 0 : 1);
    return descending ? -order : order;
}

int CompareSortValues(std::int64_t existing, std::int64_t added, bool descending) {
    const int order = existing < added ? -1 : (existing == added ? 0 : 1);
    return descending ? -order : order;
}

}  // namespace shell
