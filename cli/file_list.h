// The files an add, update, freshen, sfx or mva command packs: each file argument as itself, each
// directory argument with every file below it, breadth-first in the DOS layer's order as the
// shell lists a marked directory (hidden files and directories included). What DOS cannot reach
// is told on standard error and left out: a path deeper than DOS allows, a link into the tree
// above, a file of 2 GiB or more, anything but a regular file or a directory, and the package's
// own work files (*.&&&).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/host_paths.h"

namespace cli {

struct FileList {
    std::vector<std::string> dosNames;   // the work list
    std::vector<std::string> hostPaths;  // the same files on the host
    int skipped = 0;                     // told and left out
    bool failed = false;                 // an argument that does not exist or has no DOS path
};

FileList CollectFiles(const std::vector<std::string>& arguments, bool recurse, HostPaths& paths);

}  // namespace cli
