/*
 * Turns a Request into a run of fixed-size records and back. Encoding first makes text of the
 * numbers and options, then cuts each text to one record and appends the state records followed by
 * the work list. Decoding picks records by their index and hands the texts of records 3 and 4 to
 * the parsers, which put a default in place of a field they cannot read, so only a lack of whole
 * records makes it fail. Both directions share the field table and the method letters, so a change
 * to either changes what is written and what is understood together.
 */
#include "formats/request_file.h"

#include <algorithm>
#include <limits>

namespace formats {
namespace {

// The position of a letter is the method number: MethodLetter indexes the string and
// ParseOptionRecord searches it. Reordering the letters would give existing request files another
// meaning.
constexpr std::string_view kMethodLetters = "sflnm";

// One field of record 3: 1-based first column and width.
struct NumberField {
    std::size_t column;
    std::size_t width;
};
// Each field begins where the one before it ends: 1+5=6, 6+9=15, 15+5=20, up to 40+5=45, so the
// text is 44 characters long. FormatNumberRecord uses the widths alone while ParseNumberRecord
// uses the columns too, so a changed width must move every later column.
constexpr NumberField kCountField{1, 5}, kBytesField{6, 9}, kTypeField{15, 5}, kSortKeyField{20, 5},
    kDescendingField{25, 5}, kDirFocusField{30, 5}, kArchiveFocusField{35, 5},
    kTwoColumnField{40, 5};
constexpr std::size_t kOffsetWidth = 9;

// The loop raises `largest` to 10^width, and the value is held to one less, so the digits never
// outnumber the width and the subtraction below cannot wrap. With width 5, 123456 becomes "99999".
// The power fits 64 bits for widths up to 19.
std::string RightAligned(std::uint64_t value, std::size_t width) {
    std::uint64_t largest = 1;
    for (std::size_t i = 0; i < width; ++i) largest *= 10;
    std::string digits = std::to_string(std::min(value, largest - 1));
    return std::string(width - digits.size(), ' ') + digits;
}

// Blanks, then one or more digits to the end of `text`; anything else is not a number.
std::optional<std::uint64_t> DecimalAfterBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text.substr(start)) {
        // A blank after the digits counts as unreadable too: "12 " gives nothing, which is why the
        // fields are right-aligned.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the value going into the next multiplication is below 2^32
        // and a digit string of any length cannot wrap the 64 bits. It also lets ParseOffsetRecord
        // narrow the result without loss.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return value;
}

template <typename Number>
Number ReadField(std::string_view text, NumberField field) {
    // substr throws when its start lies past the end, so a field beyond a short text is answered
    // here. A text that ends inside a field is read as far as it goes.
    if (field.column > text.size()) return 0;
    const auto value = DecimalAfterBlanks(text.substr(field.column - 1, field.width));
    // A number too large for the type gives 0 and not its low bits: 70000 in a 16-bit field would
    // otherwise turn into 4464.
    if (!value || *value > std::numeric_limits<Number>::max()) return 0;
    return static_cast<Number>(*value);
}

// Columns count from 1. One past the end reads as a blank, so a short option record behaves as if
// it were padded.
char Column(std::string_view text, std::size_t column) {
    return column <= text.size() ? text[column - 1] : ' ';
}

}  // namespace

RecordBytes EncodeRecord(std::string_view text) {
    // The braces zero all 80 bytes, so the filler behind a short text is the same on each run.
    RecordBytes bytes{};
    const std::size_t length = std::min(text.size(), kRecordTextLimit);
    bytes[0] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, bytes.begin() + 1);
    return bytes;
}

std::string DecodeRecord(std::span<const std::uint8_t, kRecordSize> bytes) {
    // The limit keeps the copy inside the record: a length byte of 200 becomes 79, and 1 + 79 ends
    // exactly at byte 80.
    const std::size_t length = std::min<std::size_t>(bytes[0], kRecordTextLimit);
    return std::string(bytes.begin() + 1, bytes.begin() + 1 + static_cast<std::ptrdiff_t>(length));
}

// The order of the terms is the layout, since no column is used here; it must follow the field
// table. selectedBytes above 999999999 is written as 999999999 and comes back as that.
std::string FormatNumberRecord(const NumberRecord& numbers) {
    return RightAligned(numbers.selectedCount, kCountField.width) +
           RightAligned(numbers.selectedBytes, kBytesField.width) +
           RightAligned(numbers.fileTypeFlags, kTypeField.width) +
           RightAligned(numbers.sortKey, kSortKeyField.width) +
           RightAligned(numbers.sortDescending, kDescendingField.width) +
           RightAligned(numbers.dirFocus, kDirFocusField.width) +
           RightAligned(numbers.archiveFocus, kArchiveFocusField.width) +
           RightAligned(numbers.twoColumnFlags, kTwoColumnField.width);
}

// The fields are read independently, so one damaged field becomes 0 and the others keep their
// values.
NumberRecord ParseNumberRecord(std::string_view text) {
    NumberRecord numbers;
    numbers.selectedCount = ReadField<std::uint16_t>(text, kCountField);
    numbers.selectedBytes = ReadField<std::uint32_t>(text, kBytesField);
    numbers.fileTypeFlags = ReadField<std::uint16_t>(text, kTypeField);
    numbers.sortKey = ReadField<std::uint16_t>(text, kSortKeyField);
    numbers.sortDescending = ReadField<std::uint16_t>(text, kDescendingField);
    numbers.dirFocus = ReadField<std::uint16_t>(text, kDirFocusField);
    numbers.archiveFocus = ReadField<std::uint16_t>(text, kArchiveFocusField);
    numbers.twoColumnFlags = ReadField<std::uint16_t>(text, kTwoColumnField);
    return numbers;
}

// A number outside the letters gives the default letter, so method 7 is written as "n" and the
// index stays inside the string.
char MethodLetter(std::uint8_t method) {
    return method < kMethodLetters.size() ? kMethodLetters[method] : kMethodLetters[kDefaultMethod];
}

std::string FormatOptionRecord(const OptionRecord& options) {
    // The even columns stay blank as separators. The default options give "n" in column 1, "q" in
    // column 5 and blanks elsewhere.
    std::string text(7, ' ');
    text[0] = MethodLetter(options.method);
    if (options.deleteAfter) text[2] = 'd';
    if (options.askOverwrite) text[4] = 'q';
    if (options.archiveWindowOpen) text[6] = 'o';
    return text;
}

OptionRecord ParseOptionRecord(std::string_view text) {
    OptionRecord options;
    // For an empty record Column gives a blank, which is no method letter, so the default method
    // is taken. The flags do not fall back on the struct's defaults: without a "q", askOverwrite
    // becomes false.
    const std::size_t letter = kMethodLetters.find(Column(text, 1));
    options.method =
        letter == std::string_view::npos ? kDefaultMethod : static_cast<std::uint8_t>(letter);
    options.deleteAfter = Column(text, 3) == 'd';
    options.askOverwrite = Column(text, 5) == 'q';
    options.archiveWindowOpen = Column(text, 7) == 'o';
    return options;
}

std::string FormatOffsetRecord(std::uint32_t headerOffset) {
    return RightAligned(headerOffset, kOffsetWidth);
}

// Unlike the number fields, an unreadable offset is reported and not turned into 0, which would
// itself read as an offset.
std::optional<std::uint32_t> ParseOffsetRecord(std::string_view text) {
    const auto value = DecimalAfterBlanks(text);
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::vector<std::uint8_t> EncodeRequestFile(const Request& request) {
    // The order here is the record number and must match RecordNumber, by which DecodeRequestFile
    // picks the texts. The compiler does not notice two swapped strings.
    const std::array<std::string, kStateRecordCount> state = {
        request.word,
        request.archivePath,
        request.targetDir,
        FormatNumberRecord(request.numbers),
        FormatOptionRecord(request.options),
        request.password.substr(0, kPasswordLimit),
        request.commentFile,
        request.fileMask,
    };
    std::vector<std::uint8_t> bytes;
    bytes.reserve((state.size() + request.workList.size()) * kRecordSize);
    const auto append = [&bytes](std::string_view text) {
        const RecordBytes record = EncodeRecord(text);
        bytes.insert(bytes.end(), record.begin(), record.end());
    };
    for (const std::string& text : state) append(text);
    for (const std::string& text : request.workList) append(text);
    return bytes;
}

std::optional<Request> DecodeRequestFile(std::span<const std::uint8_t> bytes) {
    // The division drops a part record: 700 bytes give 8 records and 60 ignored bytes, while 639
    // bytes give 7 and are refused.
    const std::size_t records = bytes.size() / kRecordSize;
    if (records < kStateRecordCount) return std::nullopt;
    // subspan and first do not check their bounds, so the index must be below `records`. The
    // fixed-size first is what gives DecodeRecord its 80-byte span.
    const auto text = [bytes](std::size_t index) {
        return DecodeRecord(bytes.subspan(index * kRecordSize).first<kRecordSize>());
    };
    Request request;
    request.word = text(kRequestWordRecord);
    request.archivePath = text(kArchivePathRecord);
    request.targetDir = text(kTargetDirRecord);
    request.numbers = ParseNumberRecord(text(kNumberRecord));
    request.options = ParseOptionRecord(text(kOptionRecord));
    // Cut here as well, because the record can hold 79 characters if something other than
    // EncodeRequestFile wrote it.
    request.password = text(kPasswordRecord).substr(0, kPasswordLimit);
    request.commentFile = text(kCommentFileRecord);
    request.fileMask = text(kFileMaskRecord);
    // Empty records are kept as empty names, so the list has exactly records - 8 items.
    for (std::size_t index = kWorkListRecord; index < records; ++index) {
        request.workList.push_back(text(index));
    }
    return request;
}

}  // namespace formats
