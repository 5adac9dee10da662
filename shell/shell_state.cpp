/*
 * Turns the shell's settings into the records of the request file and HBX.CFG and takes them back
 * into a ShellState. Both ways back go through the same small setters, which check ranges, strip
 * the file mask and keep derived fields in step, so a new reader of settings should use them too.
 * The request carries the whole window state as typed fields, while the configuration is text
 * whose columns are written and read here and must be changed on both sides together.
 */
#include "shell/shell_state.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "shell/columns.h"

namespace shell {
namespace {

constexpr std::uint32_t kFiveDigitMax = 99'999;

// A number read back into a field with the range [0, limit]; anything else gives `fallback`.
std::uint16_t InRange(std::int64_t value, std::int64_t limit, std::uint16_t fallback) {
    // Tested in 64 bits before the cast, since a narrowed 65537 would pass as 1. With limit 6 a
    // sort key of 6 is kept and 7 gives the fallback.
    return value >= 0 && value <= limit ? static_cast<std::uint16_t>(value) : fallback;
}

void SetSortAndLayout(ShellState& state, std::int64_t sortKey, std::int64_t descending,
                      std::int64_t twoColumns) {
    state.sortKey = InRange(sortKey, kSortKeyCount - 1, 0);
    state.sortDescending = InRange(descending, 1, 0);
    // The limit is 1 | 2 = 3, so each combination of the two bits passes and 4 or more gives 0,
    // one column in both windows.
    state.twoColumnFlags = InRange(twoColumns, kDirTwoColumns | kArchiveTwoColumns, 0);
}

void SetFileMask(ShellState& state, const std::string& mask) {
    // The cut to 79 characters comes first, so a name standing behind a longer directory part is
    // shortened or lost with it.
    state.fileMask = NamePattern(Cut(mask, kPathLimit));
}

template <typename Narrow>
Narrow ClampedTo(std::uint64_t value) {
    // The minimum is taken in 64 bits: 65536 files become 65535 in a 16-bit field, where a bare
    // cast would give 0.
    return static_cast<Narrow>(std::min<std::uint64_t>(value, std::numeric_limits<Narrow>::max()));
}

}  // namespace

std::string Cut(const std::string& text, std::size_t limit) {
    return text.size() > limit ? text.substr(0, limit) : text;
}

std::string NamePattern(const std::string& mask) {
    // "C:\TEXT\*.TXT" gives "*.TXT"; "C:" leaves nothing after the colon and so ends as "*.*".
    const std::size_t cut = mask.find_last_of("\\/:");
    std::string pattern = cut == std::string::npos ? mask : mask.substr(cut + 1);
    // An empty mask would list no file at all.
    return pattern.empty() ? "*.*" : pattern;
}

ShellState DefaultShellState(const std::string& startDir) {
    ShellState state;
    state.targetDir = Cut(startDir, kPathLimit);
    return state;
}

void SetFileTypeFlags(ShellState& state, std::uint16_t flags) {
    state.fileTypeFlags = flags;
    // The attribute is not stored in either file, so flags read back must be set through this
    // function or the two fields would disagree.
    state.searchAttribute =
        (flags & kIncludeHiddenSystem) ? kHiddenSearchAttribute : kNormalSearchAttribute;
}

std::int64_t NumberField(const std::string& record, std::size_t column, std::size_t width) {
    // Columns count from 1, and this test keeps substr from throwing on a short record. A field
    // that begins inside the record but runs past its end is read as far as it goes. In "    0
    // 3" column 6 with width 5 is "    3", which gives 3.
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
        // One character that is no digit voids the whole field, a blank after the digits included:
        // "12 " gives 0, not 12.
        if (!std::isdigit(c)) return 0;
        value = value * 10 + (c - '0');  // at most 9 digits: no overflow
    }
    return negative ? -value : value;
}

formats::Request MakeRequest(const ShellState& state, std::string word,
                             std::vector<std::string> workList) {
    formats::Request request;
    request.word = std::move(word);
    request.archivePath = state.archivePath;
    request.targetDir = state.targetDir;
    // The values are matched to the record's fields by position, so their order here must follow
    // the record's.
    request.numbers = {ClampedTo<std::uint16_t>(state.selectedCount),
                       ClampedTo<std::uint32_t>(state.selectedBytes),
                       state.fileTypeFlags,
                       state.sortKey,
                       state.sortDescending,
                       state.dirFocus,
                       state.archiveFocus,
                       state.twoColumnFlags};
    request.options = {state.method, state.deleteAfterArchiving, state.askBeforeOverwrite,
                       state.archiveOpen};
    request.password = state.password;
    request.commentFile = state.commentFile;
    request.fileMask = state.fileMask;
    request.workList = std::move(workList);
    return request;
}

void RestoreFromRequest(const formats::Request& request, ShellState& state) {
    state.archivePath = Cut(request.archivePath, kPathLimit);
    // The shell never writes an empty target; keep the start directory for a damaged file.
    if (!request.targetDir.empty()) state.targetDir = Cut(request.targetDir, kPathLimit);
    const formats::NumberRecord& numbers = request.numbers;
    // Only 0 and 1 pass; a larger number counts as 0 instead of having its lowest bit picked out.
    SetFileTypeFlags(state, InRange(numbers.fileTypeFlags, kIncludeHiddenSystem, 0));
    SetSortAndLayout(state, numbers.sortKey, numbers.sortDescending, numbers.twoColumnFlags);
    state.dirFocus = numbers.dirFocus;
    state.archiveFocus = numbers.archiveFocus;
    state.method = request.options.method;
    state.deleteAfterArchiving = request.options.deleteAfter;
    state.askBeforeOverwrite = request.options.askOverwrite;
    state.archiveOpen = request.options.archiveWindowOpen;
    state.password = Cut(request.password, kPasswordLimit);
    state.commentFile = Cut(request.commentFile, kPathLimit);
    SetFileMask(state, request.fileMask);
}

ConfigRecords FormatConfigRecords(const ShellState& state) {
    ConfigRecords records;
    // Four fields of five columns, starting at columns 1, 6, 11 and 16, where ApplyConfigRecords
    // looks for them. Sort key 3, descending, with archive columns doubled gives "    0    3    1
    // 2".
    records[0] = RightAligned(std::min<std::uint32_t>(state.fileTypeFlags, kFiveDigitMax), 5) +
                 RightAligned(state.sortKey, 5) + RightAligned(state.sortDescending, 5) +
                 RightAligned(state.twoColumnFlags, 5);
    // The first five columns of the request file's option record: method, " d", " q".
    records[1] = formats::FormatOptionRecord(
                     {state.method, state.deleteAfterArchiving, state.askBeforeOverwrite, false})
                     .substr(0, 5);
    records[2] = "";  // the password is never kept in the configuration
    records[3] = Cut(state.fileMask, kPathLimit);
    return records;
}

void ApplyConfigRecords(std::span<const std::string> records, ShellState& state) {
    if (records.size() > 0) {
        const std::string& numbers = records[0];
        // A first record that is present but short still sets all its fields: missing columns read
        // as 0, so they reset their settings instead of leaving them alone.
        SetFileTypeFlags(state, InRange(NumberField(numbers, 1, 5), kIncludeHiddenSystem, 0));
        SetSortAndLayout(state, NumberField(numbers, 6, 5), NumberField(numbers, 11, 5),
                         NumberField(numbers, 16, 5));
    }
    if (records.size() > 1) {
        const formats::OptionRecord options = formats::ParseOptionRecord(records[1]);
        state.method = options.method;
        state.deleteAfterArchiving = options.deleteAfter;
        state.askBeforeOverwrite = options.askOverwrite;
    }
    // A third record that is present replaces the password even when it is empty, as
    // FormatConfigRecords writes it.
    if (records.size() > 2) state.password = Cut(records[2], kPasswordLimit);
    if (records.size() > 3) SetFileMask(state, records[3]);
}

}  // namespace shell
