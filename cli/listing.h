// The listing of an archive (every volume of a set, in order): a table for people, or one JSON
// document for scripts. The JSON document is an object with "archive", "comment", "entries" (one
// object per entry) and "totals"; its fields are described in the README and stay as they are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/archiver.h"

namespace cli {

struct ListedVolume {
    std::string hostPath;
    engine::Listing listing;
    // For each entry, whether its check value was right when a test took it; empty: untested.
    std::vector<std::optional<bool>> checkOk;
};

// The table on standard output: size, packed size, ratio, method, date and time, attributes,
// flags (C comment, P password, > goes on in the next volume, < goes on from the last) and the
// path; then a totals line. `comments`: each entry's comment under its line.
void PrintTable(const std::vector<ListedVolume>& volumes, bool comments);
void PrintJson(const std::vector<ListedVolume>& volumes);

// How the archive does not tell which of Fast, LessMem, Normal and Max packed an entry:
// "superfast" (fixed codes), "stored" (the first block stored), "dynamic", or "empty".
std::string MethodText(const engine::ListedEntry& entry);

}  // namespace cli
