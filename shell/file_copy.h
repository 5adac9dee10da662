// Copying one file the way the shell's file commands copy: content, date and time, DOS
// attributes, and the host's execute permission, so that a copied program (the self-
// extractor stub) stays a program the user can run.
#pragma once

#include <string>

namespace shell {

// Copies `source` onto `target`, overwriting a target of that name without asking. An I/O
// error ends the program through the common module's report; a full disk deletes the part
// written and ends it through DiskFull.
void CopyFile(const std::string& source, const std::string& target);

}  // namespace shell
