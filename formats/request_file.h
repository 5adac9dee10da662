// The request file rqstfHBX.&&& that the shell writes and the engine reads, the work-file names
// beside it, and the invocation token both programs are started with.
//
// The file is a run of 80-byte records: a length byte and up to 79 characters (code page 437),
// the rest filler. Records 0 to 7 carry the request word and the shell's state, the work list
// follows from record 8. Both directions are here: the shell writes with EncodeRequestFile, the
// engine reads record by record with DecodeRecord and the Parse functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The fourth argument of hbx and hbxengine; any other value is an invalid invocation.
inline constexpr std::string_view kInvocationToken = "HB22";

// Work files, all in the work directory (which ends in "\").
inline constexpr std::string_view kRequestFileName = "rqstfHBX.&&&";
inline constexpr std::string_view kTempArchiveName = "tmpaHBX.&&&";
inline constexpr std::string_view kDeleteListName = "delfHBX.&&&";
inline constexpr std::string_view kCommentWorkFileName = "COMMENT.&&&";
inline constexpr std::string_view kWorkFileExtension = ".&&&";  // never offered for packing

// ---- Records -------------------------------------------------------------------------------
inline constexpr std::size_t kRecordSize = 80;
inline constexpr std::size_t kRecordTextLimit = 79;

enum RecordNumber : std::size_t {
    kRequestWordRecord = 0,
    kArchivePathRecord = 1,
    kTargetDirRecord = 2,
    kNumberRecord = 3,
    kOptionRecord = 4,
    kPasswordRecord = 5,
    kCommentFileRecord = 6,
    kFileMaskRecord = 7,
    kWorkListRecord = 8,  // first record of the work list
};
inline constexpr std::size_t kStateRecordCount = 8;  // records 0 to 7 are always present
inline constexpr std::size_t kPasswordLimit = 12;

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// `text` cut to 79 characters; the filler is zero.
RecordBytes EncodeRecord(std::string_view text);
// The text of a record; a length byte above 79 counts as 79.
std::string DecodeRecord(std::span<const std::uint8_t, kRecordSize> bytes);

// ---- Record 3: eight right-aligned numbers ---------------------------------------------------
struct NumberRecord {
    std::uint16_t selectedCount = 0;   // columns 1-5
    std::uint32_t selectedBytes = 0;   // columns 6-14
    std::uint16_t fileTypeFlags = 0;   // columns 15-19; bit 0: hidden and system files included
    std::uint16_t sortKey = 0;         // columns 20-24
    std::uint16_t sortDescending = 0;  // columns 25-29
    std::uint16_t dirFocus = 0;        // columns 30-34
    std::uint16_t archiveFocus = 0;    // columns 35-39
    std::uint16_t twoColumnFlags = 0;  // columns 40-44
};
inline constexpr std::uint16_t kIncludeHiddenSystem = 0x0001;

// Values wider than their field are written as the largest value that fits, so every field
// stays in its columns.
std::string FormatNumberRecord(const NumberRecord& numbers);
// Each field read after leading blanks; a missing, unreadable or out-of-range field gives 0.
NumberRecord ParseNumberRecord(std::string_view text);

// ---- Record 4: seven option characters -------------------------------------------------------
inline constexpr std::uint8_t kDefaultMethod = 3;  // Normal
struct OptionRecord {
    std::uint8_t method = kDefaultMethod;  // column 1: s f l n m = 0 to 4
    bool deleteAfter = false;              // column 3: "d"
    bool askOverwrite = true;              // column 5: "q"
    bool archiveWindowOpen = false;        // column 7: "o" (the shell's own)
};
std::string FormatOptionRecord(const OptionRecord& options);
// Any other method letter gives Normal.
OptionRecord ParseOptionRecord(std::string_view text);
// "s", "f", "l", "n", "m" for methods 0 to 4.
char MethodLetter(std::uint8_t method);

// ---- Work list -------------------------------------------------------------------------------
// An entry offset: right-aligned in 9 characters.
std::string FormatOffsetRecord(std::uint32_t headerOffset);
// The number after leading blanks; nothing when the record holds no number.
std::optional<std::uint32_t> ParseOffsetRecord(std::string_view text);

// ---- The whole file ------------------------------------------------------------------------
struct Request {
    std::string word;  // record 0: "add", "extract", "test", ...
    std::string archivePath;
    std::string targetDir;
    NumberRecord numbers;
    OptionRecord options;
    std::string password;  // cut to 12 characters
    std::string commentFile;
    std::string fileMask = "*.*";
    std::vector<std::string> workList;  // file names, or offsets made with FormatOffsetRecord
};

std::vector<std::uint8_t> EncodeRequestFile(const Request& request);
// Nothing when the bytes hold fewer than 8 whole records; a trailing part record is ignored.
std::optional<Request> DecodeRequestFile(std::span<const std::uint8_t> bytes);

}  // namespace formats
