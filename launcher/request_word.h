// What the launcher does to the request file: keep it private, read the request word of
// record 0, and empty the password record 5 before the first start of the shell and when the
// cycle ends, so no password stays on disk between uses. The file is never reached through a
// symbolic link: a link or a file of another user in its place is refused.
#pragma once

#include <optional>
#include <string>

namespace launcher {

// Gives the request file mode 0600, on the open file: it carries the password. The shell
// creates it with the default mode of new files; the work directory around it is private
// already. A missing file is fine; a link, anything but a regular file, or a file that belongs
// to another user is refused: the error text says why.
std::optional<std::string> MakeRequestFilePrivate(const std::string& path);

// Record 0 of the request file at `path`; nothing when the file cannot be read.
std::optional<std::string> ReadRequestWord(const std::string& path);

// Overwrites record 5 with an empty record (all 80 bytes zero). A file that has no record 5, or
// no file at all, is left alone. Returns false when an existing record could not be emptied.
bool ClearPasswordRecord(const std::string& path);

}  // namespace launcher
