// The changes the shell makes to an archive itself, without the engine: deleting entries and
// replacing the archive comment or an entry's comment; and reading those comments.
//
// Each first walks the whole archive with every check (WalkChecks::WithinFile), so a damaged
// archive is refused before a byte is read for a comment or written into a new archive. A
// change writes the new archive into the temporary file (io's work file, a scratch file while
// it is written: any fatal end deletes it) and CopyTempToArchive puts it in place of the
// archive, whose old bytes stay whole until the new ones are on disk. The caller opens
// io.archiveFile on the archive and sets io.archivePath (a full path), io.archiveDrive and
// io.workDir; the archive file is closed afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/io_errors.h"
#include "platform/dos/dos.h"

namespace shell {

// Comments the shell writes hold at most this many bytes.
inline constexpr std::size_t kCommentLimit = 8191;

enum class EditOutcome {
    Done,       // the new archive is in place
    Unchanged,  // nothing to write: an empty comment, or the same comment as before
    Damaged,    // the walk found damage; nothing was written
    Cancelled,  // Esc between entries; the temporary file is gone
    NoRoom,     // CopyTempToArchive refused (its message shown); the temporary file stays
};

// The comment of the listed entry whose header is at `offset`, the archive comment; nothing
// when the archive is damaged or no listed entry starts at `offset`.
std::optional<std::string> ReadEntryComment(dos::File& archive, std::uint32_t offset);
std::optional<std::string> ReadArchiveComment(dos::File& archive);

// Rebuilds the archive without the entries whose headers are at `offsets` and without the
// skipped ones (status bit 7), whatever order the offsets come in. Esc, pressed while it
// copies, cancels it.
EditOutcome DeleteEntries(common::IoState& io, const std::string& tempPath,
                          const std::vector<std::uint32_t>& offsets);

// Gives the entry whose header is at `offset` (its commentLength and totalLength follow), or
// the archive, the comment `comment`, cut to kCommentLimit bytes. An empty comment keeps the
// old one.
EditOutcome ReplaceEntryComment(common::IoState& io, const std::string& tempPath,
                                std::uint32_t offset, std::string_view comment);
EditOutcome ReplaceArchiveComment(common::IoState& io, const std::string& tempPath,
                                  std::string_view comment);

}  // namespace shell
