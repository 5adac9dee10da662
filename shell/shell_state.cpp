#include "shell/shell_state.h"

#include <algorithm>
#include <cctype>

namespace shell {
namespace {

constexpr char kMethodLetters[kMethodCount] = {'s', 'f', 'l', 'n', 'm'};

// Widest value a 9-character field can hold; larger totals are written as this so that the
// following fields keep their columns.
constexpr std::uint32_t kNineDigitMax = 999'999'999;
constexpr std::uint32_t kFiveDigitMax = 99'999;

char CharAt(const std::string& record, std::size_t column) {
    return column >= 1 && column <= record.size() ? record[column - 1] : ' ';
}

std::string Cut(const std::string& text, std::size_t limit) {
    return text.size() > limit ? text.substr(0, limit) : text;
}

// A number read back into a field with the range [0, limit]; anything else gives `fallback`.
std::uint16_t InRange(std::int64_t value, std::int64_t limit, std::uint16_t fallback) {
    return value >= 0 && value <= limit ? static_cast<std::uint16_t>(value) : fallback;
}

std::string OptionPair(bool on, char letter) { return on ? std::string{' ', letter} : "  "; }

void SetSortAndLayout(ShellState& state, std::int64_t sortKey, std::int64_t descending,
                      std::int64_t twoColumns) {
    state.sortKey = InRange(sortKey, kSortKeyCount - 1, 0);
    state.sortDescending = InRange(descending, 1, 0);
    state.twoColumnFlags = InRange(twoColumns, kDirTwoColumns | kArchiveTwoColumns, 0);
}

void SetFileMask(ShellState& state, const std::string& mask) {
    // An empty mask would list no file at all; only a damaged file can hold one.
    state.fileMask = mask.empty() ? "*.*" : Cut(mask, kPathLimit);
}

}  // namespace

ShellState DefaultShellState(const std::string& startDir) {
    ShellState state;
    state.targetDir = Cut(startDir, kPathLimit);
    return state;
}

char MethodLetter(std::uint8_t method) {
    return method < kMethodCount ? kMethodLetters[method] : kMethodLetters[kDefaultMethod];
}

std::uint8_t MethodFromLetter(char letter, std::uint8_t keep) {
    const char* found = std::find(std::begin(kMethodLetters), std::end(kMethodLetters), letter);
    return found == std::end(kMethodLetters) ? keep
                                             : static_cast<std::uint8_t>(found - kMethodLetters);
}

void SetFileTypeFlags(ShellState& state, std::uint16_t flags) {
    state.fileTypeFlags = flags;
    state.searchAttribute =
        (flags & kIncludeHiddenSystem) ? kHiddenSearchAttribute : kNormalSearchAttribute;
}

std::string RightAligned(std::uint32_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

std::int64_t NumberField(const std::string& record, std::size_t column, std::size_t width) {
    if (column < 1 || column > record.size()) return 0;
    const std::string field = record.substr(column - 1, width);
    std::size_t pos = field.find_first_not_of(' ');
    if (pos == std::string::npos) return 0;
    bool negative = false;
    if (field[pos] == '-' || field[pos] == '+') {
        negative = field[pos] == '-';
        ++pos;
    }
    if (pos == field.size()) return 0;
    std::int64_t value = 0;
    for (; pos < field.size(); ++pos) {
        const unsigned char c = static_cast<unsigned char>(field[pos]);
        if (!std::isdigit(c)) return 0;
        value = value * 10 + (c - '0');  // at most 9 digits: no overflow
    }
    return negative ? -value : value;
}

StateRecords FormatStateRecords(const ShellState& state) {
    StateRecords records;
    records[0] = Cut(state.archivePath, kPathLimit);
    records[1] = Cut(state.targetDir, kPathLimit);
    records[2] = RightAligned(state.selectedCount, 5) +
                 RightAligned(std::min(state.selectedBytes, kNineDigitMax), 9) +
                 RightAligned(std::min<std::uint32_t>(state.fileTypeFlags, kFiveDigitMax), 5) +
                 RightAligned(state.sortKey, 5) + RightAligned(state.sortDescending, 5) +
                 RightAligned(std::min<std::uint32_t>(state.dirFocus, kFiveDigitMax), 5) +
                 RightAligned(std::min<std::uint32_t>(state.archiveFocus, kFiveDigitMax), 5) +
                 RightAligned(state.twoColumnFlags, 5);
    records[3] = std::string(1, MethodLetter(state.method)) +
                 OptionPair(state.deleteAfterArchiving, 'd') +
                 OptionPair(state.askBeforeOverwrite, 'q') + OptionPair(state.archiveOpen, 'o');
    records[4] = Cut(state.password, kPasswordLimit);
    records[5] = Cut(state.commentFile, kPathLimit);
    records[6] = Cut(state.fileMask, kPathLimit);
    return records;
}

void RestoreStateRecords(std::span<const std::string> records, ShellState& state) {
    if (records.size() > 1) state.archivePath = Cut(records[1], kPathLimit);
    // The shell never writes an empty target; keep the start directory for a damaged file.
    if (records.size() > 2 && !records[2].empty()) state.targetDir = Cut(records[2], kPathLimit);
    if (records.size() > 3) {
        const std::string& numbers = records[3];
        SetFileTypeFlags(state, InRange(NumberField(numbers, 15, 5), kIncludeHiddenSystem, 0));
        SetSortAndLayout(state, NumberField(numbers, 20, 5), NumberField(numbers, 25, 5),
                         NumberField(numbers, 40, 5));
        state.dirFocus = InRange(NumberField(numbers, 30, 5), 0xFFFF, 0);
        state.archiveFocus = InRange(NumberField(numbers, 35, 5), 0xFFFF, 0);
    }
    if (records.size() > 4) {
        const std::string& options = records[4];
        state.method = MethodFromLetter(CharAt(options, 1), state.method);
        state.deleteAfterArchiving = CharAt(options, 3) == 'd';
        state.askBeforeOverwrite = CharAt(options, 5) == 'q';
        state.archiveOpen = CharAt(options, 7) == 'o';
    }
    if (records.size() > 5) state.password = Cut(records[5], kPasswordLimit);
    if (records.size() > 6) state.commentFile = Cut(records[6], kPathLimit);
    if (records.size() > 7) SetFileMask(state, records[7]);
}

ConfigRecords FormatConfigRecords(const ShellState& state) {
    ConfigRecords records;
    records[0] = RightAligned(std::min<std::uint32_t>(state.fileTypeFlags, kFiveDigitMax), 5) +
                 RightAligned(state.sortKey, 5) + RightAligned(state.sortDescending, 5) +
                 RightAligned(state.twoColumnFlags, 5);
    records[1] = std::string(1, MethodLetter(state.method)) +
                 OptionPair(state.deleteAfterArchiving, 'd') +
                 OptionPair(state.askBeforeOverwrite, 'q');
    records[2] = "";  // the password is never kept in the configuration
    records[3] = Cut(state.fileMask, kPathLimit);
    return records;
}

void ApplyConfigRecords(std::span<const std::string> records, ShellState& state) {
    if (records.size() > 0) {
        const std::string& numbers = records[0];
        SetFileTypeFlags(state, InRange(NumberField(numbers, 1, 5), kIncludeHiddenSystem, 0));
        SetSortAndLayout(state, NumberField(numbers, 6, 5), NumberField(numbers, 11, 5),
                         NumberField(numbers, 16, 5));
    }
    if (records.size() > 1) {
        const std::string& options = records[1];
        state.method = MethodFromLetter(CharAt(options, 1), kDefaultMethod);
        state.deleteAfterArchiving = CharAt(options, 3) == 'd';
        state.askBeforeOverwrite = CharAt(options, 5) == 'q';
    }
    if (records.size() > 2) state.password = Cut(records[2], kPasswordLimit);
    if (records.size() > 3) SetFileMask(state, records[3]);
}

}  // namespace shell
