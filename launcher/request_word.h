// What the launcher does to the request file: keep it private, read the request word of
// record 0, and empty the password record 5 when the cycle ends, so no password stays on disk
// between uses.
#pragma once

#include <optional>
#include <string>

namespace launcher {

// Gives the request file mode 0600: it carries the password. The shell creates it with the
// default mode of new files; the work directory around it is private already.
void MakeRequestFilePrivate(const std::string& path);

// Record 0 of the request file at `path`; nothing when the file cannot be read.
std::optional<std::string> ReadRequestWord(const std::string& path);

// Overwrites record 5 with an empty record (all 80 bytes zero). A file that has no record 5, or
// no file at all, is left alone. Returns false when an existing record could not be emptied.
bool ClearPasswordRecord(const std::string& path);

}  // namespace launcher
