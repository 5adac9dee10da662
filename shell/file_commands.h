// The file commands of the directory window: copying the marked files into a directory and
// deleting them.
//
// Both work through the marked lines in list order, show a status box per file and stop
// between files when Esc was pressed. A marked directory line is passed over (a directory is
// never copied as a file, erased or given other attributes); what was passed over or failed
// is told once, in one box, at the end.
#pragma once

#include "common/io_errors.h"
#include "shell/shell_state.h"

namespace shell {

class TDirWindow;

// Command 132: after the target-directory step, each marked file is copied there with its
// date, time and attributes (file_copy.h). A file that is its own target is left alone. The
// marks and the list stay as they were.
void CopyMarkedFiles(ShellState& state, common::IoState& io, TDirWindow& window);

// Command 133: after "Lösche selektierte Datei(en)" is confirmed, each marked file is given
// the archive attribute only and erased; when the erase fails its attributes are put back.
// Then the directory is read again.
void DeleteMarkedFiles(ShellState& state, TDirWindow& window);

}  // namespace shell
