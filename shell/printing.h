// The "~D~rucken" menu: the listing of the directory window, the listing of the archive
// window, and a comment, sent to the printer port (platform/printer) as lines that end in
// CR LF, each printout after a head of four lines (empty, empty, what it is, empty).
//
// A listing prints the window's lines with their marks blanked, in the window too; the
// counters keep their values until the next count. A port that is not ready stops a listing
// with an error box, and the shell goes on; a comment that cannot be printed ends the shell
// with the I/O error box, COMMENT.&&& removed.
#pragma once

#include "shell/archive_line.h"
#include "shell/edit_commands.h"
#include "shell/entry_line.h"

namespace shell {

class TArchiveWindow;
class TDirWindow;

// Command 130 in the directory window, 128 in the archive window.
void PrintDirectory(TDirWindow& window);
void PrintArchive(const ShellState& state, TArchiveWindow& window);

// Command 129: the comment of an entry of the archive window, or the archive comment of a file
// of the directory window.
void PrintEntryComment(const EditContext& context, const ArchiveEntry& entry);
void PrintArchiveComment(const EditContext& context, const FoundEntry& file);

}  // namespace shell
