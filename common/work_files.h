// Temporary files of a run (the temporary archive, the delete list, the copies beside an
// archive) and the ones a run that was killed left behind.
//
// A run holds an advisory lock (dos::File::TryLock) on each temporary file it writes, for as
// long as the file is open; the lock goes when the process ends, however it ends. A
// temporary file that no process holds is therefore a leftover, and the next run that needs
// the name removes it instead of failing on it or leaving it there.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace common {

// Removes `path` when it is a leftover. errNone when the name is free now (it did not exist or
// was removed), errFileExists when a live run holds it, another error when it cannot be
// looked at or removed.
dos::Error RemoveLeftOver(std::string_view path);

// RemoveLeftOver for the file `name` in `directory`.
dos::Error RemoveLeftOverIn(const dos::Directory& directory, std::string_view name);

// Creates the temporary file `path` anew, a leftover of that name removed first, and locks
// it; errFileExists when a live run holds that name.
dos::Error CreateLocked(std::string_view path, dos::File& file);

// A new file in the directory of `path`, for a copy that is renamed over `path` once it is
// complete: "HBXCOPY0.&&&" to "HBXCOPY9.&&&", the first whose name is free (a leftover's name
// is free once it is removed), locked. `created` is its DOS path. An error, or all ten names
// held by live runs, is a fatal I/O error.
dos::File CreateBeside(const std::string& path, std::string& created);

// Removes the leftovers among the ten copies beside `path`; returns whether a name is free for
// a copy now (false: live runs hold all ten). Called before the work that ends in such a copy,
// so that a copy-back that cannot happen is refused before the work.
bool ClearCopiesBeside(const std::string& path);

}  // namespace common
