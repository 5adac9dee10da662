// Copying one file the way the shell's file commands copy: content, date and time, DOS
// attributes, and the host's execute permission, so that a copied program (the self-
// extractor stub) stays a program the user can run.
//
// The copy is written beside the target under a name of its own and renamed over the target
// only when it is complete and on disk: a full disk or an error never leaves a truncated
// target, and a target that existed stays whole until then.
#pragma once

#include <string>

#include "common/io_errors.h"

namespace shell {

enum class CopyOutcome {
    Copied,
    SameFile,     // source and target are one file (another spelling, a link): left alone
    PathTooLong,  // the target's path has more than 79 characters: refused, never cut
};

// Copies `source` onto `target`, overwriting a target of that name without asking. An I/O
// error (a source that cannot be opened, a read-only target) and a full disk are fatal ends;
// while the copy is written it is io's work file and a scratch file, so any fatal end deletes
// it.
CopyOutcome CopyFile(common::IoState& io, const std::string& source, const std::string& target);

// Whether two DOS paths name one existing file.
bool SameFile(const std::string& first, const std::string& second);

}  // namespace shell
