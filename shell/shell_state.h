// The shell's settings and window state, and their text form in the request file and HBX.CFG.
//
// ShellState is everything that survives a restart of the shell: the request file carries it
// from one shell run to the next (records 1 to 7), HBX.CFG keeps part of it between uses of the
// package. The functions here turn the state into record texts and back; they touch no file.
// Values read back that lie outside their ranges fall back to the defaults, so no later table or
// dialog is indexed with them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/request_file.h"

namespace shell {

inline constexpr std::uint16_t kSortKeyCount = 7;             // sort keys 0 to 6
inline constexpr std::uint8_t kNormalSearchAttribute = 0x21;  // read-only + archive
inline constexpr std::uint8_t kHiddenSearchAttribute = 0x27;  // also hidden and system
inline constexpr std::size_t kPathLimit = 79;
inline constexpr std::size_t kPasswordLimit = 12;

// twoColumnFlags bits and fileTypeFlags bits.
inline constexpr std::uint16_t kDirTwoColumns = 1;
inline constexpr std::uint16_t kArchiveTwoColumns = 2;
inline constexpr std::uint16_t kIncludeHiddenSystem = 1;

struct ShellState {
    // 0 SuperFast, 1 Fast, 2 LessMem, 3 Normal, 4 Max.
    std::uint8_t method = formats::kDefaultMethod;
    bool deleteAfterArchiving = false;
    bool askBeforeOverwrite = true;
    std::uint16_t fileTypeFlags = 0;
    std::uint8_t searchAttribute = kNormalSearchAttribute;
    std::uint16_t sortKey = 0;
    std::uint16_t sortDescending = 0;
    std::uint16_t twoColumnFlags = 0;
    std::uint16_t dirFocus = 0;
    std::uint16_t archiveFocus = 0;
    std::string archivePath;
    std::string targetDir;
    std::string password;
    std::string commentFile;
    std::string fileMask = "*.*";
    bool archiveOpen = false;
    // Counted wide: 65536 files or 4 GiB do not wrap; the request's record 3 takes them
    // clamped to its fields.
    std::uint32_t selectedCount = 0;
    std::uint64_t selectedBytes = 0;
};

// `text` cut to `limit` characters.
std::string Cut(const std::string& text, std::size_t limit);

// The name pattern of a file mask: what follows its last "\", "/" or drive colon, since the
// mask is searched in the directory the window shows (a "..\*.*" would list another
// directory's files under this one's path); "*.*" for a mask without one.
std::string NamePattern(const std::string& mask);

// The defaults of a first start; targetDir is the start directory (argument 1).
ShellState DefaultShellState(const std::string& startDir);

// Sets fileTypeFlags and the search attribute that follows from it.
void SetFileTypeFlags(ShellState& state, std::uint16_t flags);

// The field of `width` characters at 1-based column `column` of `record`, read as a decimal
// number after leading blanks; a missing field or text that is not a number gives 0.
std::int64_t NumberField(const std::string& record, std::size_t column, std::size_t width);

// The request file of a request: `word` in record 0, the state in records 1 to 7 (the focus
// fields as the state holds them; the caller takes them from the windows first; the selection
// clamped to 65535 files, the bytes to the largest value their field holds), then the work
// list.
formats::Request MakeRequest(const ShellState& state, std::string word,
                             std::vector<std::string> workList);

// Restores the state from records 1 to 7 of the request file of the last run (its request
// word is not used; selectedCount and selectedBytes are counted afresh).
void RestoreFromRequest(const formats::Request& request, ShellState& state);

// HBX.CFG: four records, index 0 to 3.
using ConfigRecords = std::array<std::string, 4>;
ConfigRecords FormatConfigRecords(const ShellState& state);
// Applies the records present (a shorter file leaves the later settings at their values).
void ApplyConfigRecords(std::span<const std::string> records, ShellState& state);

}  // namespace shell
