/*
 * Rewrites an archive by assembling a new one piece by piece. Each public function first has
 * MapArchive walk the archive into an ArchiveMap, and gives up if that fails. The readers then
 * fetch a comment by its position in the map; the three edits hand Rebuild a lambda that appends
 * kept ranges of the old file and newly made bytes, in file order. Positions passed to
 * CopyArchiveBytes refer to the old archive, which stays unchanged until Rebuild copies the
 * temporary file back.
 */
#include "shell/archive_edits.h"

#include <algorithm>
#include <functional>

#include "common/screen.h"
#include "common/work_files.h"
#include "formats/archive_format.h"
#include "shell/archive_file.h"

namespace shell {
namespace {

struct MappedEntry {
    std::uint32_t offset = 0;
    formats::EntryHeader header;
};

// An archive found sound from its header to its end.
struct ArchiveMap {
    formats::ArchiveHeader header;
    std::uint32_t size = 0;
    std::vector<MappedEntry> entries;  // in archive order, skipped ones included

    // Only an exact header offset matches; one that points at a skipped entry or between headers
    // gives nullptr. The pointer leads into `entries`, so the map must outlive it.
    const MappedEntry* ListedAt(std::uint32_t offset) const {
        for (const MappedEntry& entry : entries) {
            if (entry.offset == offset) return entry.header.skipped() ? nullptr : &entry;
        }
        return nullptr;
    }
};

// Refuses an archive of a newer version too. WalkArchive itself turns away only a wrong or short
// header, so this check is what keeps the edits off newer archives.
std::optional<ArchiveMap> MapArchive(dos::File& archive) {
    ArchiveMap map;
    if (ReadArchiveHeader(archive, map.header) != HeaderCheck::Archive) return std::nullopt;
    map.size = FileSize(archive);
    const WalkEnd end = WalkArchive(
        archive,
        [&map](const WalkedEntry& entry) {
            map.entries.push_back({entry.offset, entry.header});
            return true;
        },
        WalkChecks::WithinFile);
    // The visitor never stops the walk, so anything but End here means damage.
    if (end != WalkEnd::End) return std::nullopt;
    return map;
}

// The result is shorter than `length` when the file ends first.
std::string ReadBytes(dos::File& file, std::uint32_t start, std::uint32_t length) {
    std::string bytes(length, '\0');
    common::CheckIO(file.Seek(start));
    if (length > 0) bytes.resize(common::ReadBlock(file, bytes.data(), length));
    return bytes;
}

// Appends `length` bytes of the archive from `start` to the temporary file.
void CopyArchiveBytes(common::IoState& io, std::uint32_t start, std::uint32_t length) {
    if (!common::CopyEntryBlock(io, start, length)) common::FailIO(dos::errReadFault);
}

// Appends bytes to the temporary file, which is only ever written at its end.
void Append(common::IoState& io, std::string_view bytes) {
    common::WriteBlock(io.workFile, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Writes the new archive with `write` (false: cancelled) into the temporary file and puts it
// in place of the archive.
EditOutcome Rebuild(common::IoState& io, const std::string& tempPath,
                    const std::function<bool()>& write) {
    // The scratch flag is set only once the file exists and its path is recorded, because a fatal
    // end during write() uses them to delete the file.
    common::CheckIO(common::CreateLocked(tempPath, io.workFile));
    io.workFilePath = tempPath;
    io.workFileIsScratch = true;
    const bool complete = write();
    // The file is closed whether or not write() finished, before it is erased or copied back.
    common::CheckIO(io.workFile.Close());
    EditOutcome outcome = EditOutcome::Cancelled;
    if (!complete) {
        common::CheckIO(dos::Erase(tempPath));
    } else {
        // A copy-back that does not fit leaves the temporary archive to the user.
        io.workFileIsScratch = false;
        outcome = common::CopyTempToArchive(io) ? EditOutcome::Done : EditOutcome::NoRoom;
    }
    // Clearing the path and flag on every outcome keeps a later fatal end from touching this file,
    // above all the one left to the user after NoRoom.
    io.workFilePath.clear();
    io.workFileIsScratch = false;
    if (io.archiveFile.IsOpen()) common::CheckIO(io.archiveFile.Close());
    return outcome;
}

// An entry is laid out as header, stored path, comment, then data, so the comment starts right
// after the path.
std::string CommentOf(dos::File& archive, const MappedEntry& entry) {
    return ReadBytes(archive, entry.offset + formats::kEntryHeaderSize + entry.header.pathLength,
                     entry.header.commentLength);
}

}  // namespace

std::optional<std::string> ReadEntryComment(dos::File& archive, std::uint32_t offset) {
    const std::optional<ArchiveMap> map = MapArchive(archive);
    const MappedEntry* entry = map ? map->ListedAt(offset) : nullptr;
    if (entry == nullptr) return std::nullopt;
    return CommentOf(archive, *entry);
}

std::optional<std::string> ReadArchiveComment(dos::File& archive) {
    const std::optional<ArchiveMap> map = MapArchive(archive);
    if (!map) return std::nullopt;
    return ReadBytes(archive, formats::kArchiveHeaderSize, map->header.commentLength);
}

EditOutcome DeleteEntries(common::IoState& io, const std::string& tempPath,
                          const std::vector<std::uint32_t>& offsets) {
    const std::optional<ArchiveMap> map = MapArchive(io.archiveFile);
    if (!map) return EditOutcome::Damaged;
    return Rebuild(io, tempPath, [&] {
        // The archive header and its comment are copied unchanged as one block: with a 20-byte
        // comment, the first 12 + 20 = 32 bytes.
        CopyArchiveBytes(io, 0, formats::kArchiveHeaderSize + map->header.commentLength);
        for (const MappedEntry& entry : map->entries) {
            // Offsets that match no entry, or occur twice, have no effect. When every entry is
            // dropped, the new archive holds just the header and the comment.
            if (entry.header.skipped() ||
                std::find(offsets.begin(), offsets.end(), entry.offset) != offsets.end()) {
                continue;
            }
            CopyArchiveBytes(io, entry.offset,
                             static_cast<std::uint32_t>(entry.header.totalLength));
            // Esc is looked at after each copied entry, so a long one is finished first, and Esc
            // after the last one still cancels. Returning false makes Rebuild erase the temporary
            // file.
            if (common::EscPressed()) return false;
        }
        return true;
    });
}

EditOutcome ReplaceEntryComment(common::IoState& io, const std::string& tempPath,
                                std::uint32_t offset, std::string_view comment) {
    const std::optional<ArchiveMap> map = MapArchive(io.archiveFile);
    const MappedEntry* entry = map ? map->ListedAt(offset) : nullptr;
    if (entry == nullptr) return EditOutcome::Damaged;
    // The cut comes before the comparison, so a long text whose first 8191 bytes equal the old
    // comment counts as Unchanged. It also keeps the size within the 16-bit commentLength.
    comment = comment.substr(0, kCommentLimit);
    const std::string old = CommentOf(io.archiveFile, *entry);
    if (comment.empty() || comment == old) return EditOutcome::Unchanged;
    formats::EntryHeader header = entry->header;
    header.commentLength = static_cast<std::uint16_t>(comment.size());
    // The signed casts let a shorter comment give a negative difference: totalLength 500 with a
    // comment cut from 10 bytes to 4 becomes 494.
    header.totalLength +=
        static_cast<std::int32_t>(comment.size()) - static_cast<std::int32_t>(old.size());
    const std::uint32_t pathStart = offset + formats::kEntryHeaderSize;
    // Uses the old commentLength from `entry`, not the new one in `header`, since this is a
    // position in the old archive.
    const std::uint32_t dataStart =
        pathStart + entry->header.pathLength + entry->header.commentLength;
    // Everything around the entry is copied as it is, skipped entries included. Entries behind it
    // move by the change in comment length, so offsets read earlier no longer fit them.
    return Rebuild(io, tempPath, [&] {
        CopyArchiveBytes(io, 0, offset);
        const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
        Append(io, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        CopyArchiveBytes(io, pathStart, entry->header.pathLength);
        Append(io, comment);
        CopyArchiveBytes(io, dataStart, map->size - dataStart);
        return true;
    });
}

EditOutcome ReplaceArchiveComment(common::IoState& io, const std::string& tempPath,
                                  std::string_view comment) {
    const std::optional<ArchiveMap> map = MapArchive(io.archiveFile);
    if (!map) return EditOutcome::Damaged;
    comment = comment.substr(0, kCommentLimit);
    // Taken from the old comment length, before the copy of the header gets the new one.
    const std::uint32_t entriesStart = formats::kArchiveHeaderSize + map->header.commentLength;
    const std::string old =
        ReadBytes(io.archiveFile, formats::kArchiveHeaderSize, map->header.commentLength);
    if (comment.empty() || comment == old) return EditOutcome::Unchanged;
    formats::ArchiveHeader header = map->header;
    header.commentLength = static_cast<std::uint16_t>(comment.size());
    return Rebuild(io, tempPath, [&] {
        const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(header);
        Append(io, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        Append(io, comment);
        CopyArchiveBytes(io, entriesStart, map->size - entriesStart);
        return true;
    });
}

}  // namespace shell
