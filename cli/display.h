// How hbxcli shows what the archive holds: stored names with "/" between their directories and
// every byte that could mislead a reader or a terminal escaped, code page 437 as UTF-8, DOS
// dates as ISO 8601, attribute letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/archive_format.h"

namespace cli {

// Code page 437 text as UTF-8, control bytes (0x00-0x1F, 0x7F) as \xNN.
std::string ShownText(std::string_view cp437);

// An entry's stored path and NAME.EXT as one path with "/" separators. Escaped as \xNN: control
// bytes, a "/" or "\" inside a name, and what would make the path climb or start elsewhere (a
// leading "\", a ".." component, a ":"), so that the shown path never reads as one outside the
// target.
std::string ShownPath(std::string_view storedPath, std::string_view fileName);
std::string ShownPath(const formats::EntryHeader& header, std::string_view storedPath);

// A DOS path as the host would write it ("C:\OUT\A.TXT" -> "C:/OUT/A.TXT"), code page 437 as
// UTF-8, control bytes escaped.
std::string ShownDosPath(std::string_view dosPath);

// DOS packed date and time: "2024-01-02T03:04:06" (local time, as DOS keeps it).
std::string IsoDateTime(std::uint32_t packed);
// "RHSA" with "." for each attribute not set.
std::string AttributeLetters(std::uint8_t attributes);

}  // namespace cli
