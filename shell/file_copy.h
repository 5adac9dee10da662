// Copying one file the way the shell's file commands copy: content, date and time, DOS
// attributes, and the host's execute permission, so that a copied program (the self-
// extractor stub) stays a program the user can run.
#pragma once

#include <string>

#include "common/io_errors.h"

namespace shell {

// Copies `source` onto `target`, overwriting a target of that name without asking. An I/O
// error and a full disk are fatal ends; the target is io's work file while it is written, so
// the end of a full disk deletes the part written.
void CopyFile(common::IoState& io, const std::string& source, const std::string& target);

}  // namespace shell
