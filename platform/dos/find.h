// Find first / find next: DOS directory searches.
//
// The pattern's last component may hold DOS wildcards, applied to the 8.3 name and the
// extension separately: "*" fills the rest of its field with "?", "?" matches any character
// or none at the end of a field; "*.*" matches every name, also names without extension, and
// "NAME." only names without extension. The search returns normal files (also read-only and
// archive) always; hidden, system files and directories only when their bit is in the
// attribute filter; never a volume label. Only regular files and directories are listed
// (FIFOs, devices and sockets would hang a reader). Subdirectories also return "." and "..",
// as DOS does; "DIR\." finds the directory's own entry. Directories whose full DOS path would
// pass 66 characters are not returned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/errors.h"

namespace dos {

struct SearchState;  // the listing behind a search (find.cpp)

struct SearchRec {
    std::uint8_t attr = 0;
    std::uint32_t time = 0;  // packed date and time
    std::uint32_t size = 0;  // capped at 2^31 - 1
    std::string name;        // the DOS 8.3 name (upper case, or the host name's alias)
    std::shared_ptr<SearchState> state;
};

// errNoMoreFiles when nothing matches; errPathNotFound for a missing directory.
Error FindFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& rec);
Error FindNext(SearchRec& rec);  // errNoMoreFiles after the last entry

// True when name (an 8.3 DOS name, "." or "..") matches pattern (wildcards as above).
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace dos
