/*
 * Rebuilds an archive without chosen entries or with another comment. Both edits first read the
 * directory and stop if it is damaged or belongs to a set, then write the temporary archive from
 * raw byte ranges of the old one, and at the end hand it to PutInPlace. The open archive and the
 * temporary one are shared through the state's I/O state, so the old archive is only read until
 * the new one is complete.
 */
#include "engine/edits.h"

#include <algorithm>

#include "common/common.h"
#include "engine/directory.h"
#include "engine/new_archive.h"

namespace engine {
namespace {

// The archive's directory, when it can be rebuilt: not damaged and no volume of a set. Else
// the notice is given and nothing.
std::optional<Listing> RebuildableDirectory(EngineState& state) {
    std::uint32_t size = 0;
    common::CheckIO(state.io.archiveFile.Size(size));
    bool continues = false;
    Listing listing = ReadDirectory(state.io.archiveFile, size, state.archiveTitle, continues);
    // One sign is enough: the directory read says that the set goes on, or an entry carries the
    // continuation flag.
    const bool partOfSet =
        continues || std::any_of(listing.entries.begin(), listing.entries.end(), [](auto& entry) {
            return entry.header.hasFlag(formats::efContinuation);
        });
    // Damage is looked at first, so a damaged volume gets the damage notice and not the one about
    // sets.
    if (listing.damageAt) {
        state.report->Notice({MessageKind::DamagedArchive, state.archiveTitle});
        return std::nullopt;
    }
    if (partOfSet) {
        state.report->Notice({MessageKind::VolumeOfSet, state.archiveTitle});
        return std::nullopt;
    }
    return listing;
}

void CreateTemporary(EngineState& state) {
    common::IoState& io = state.io;
    common::CheckIO(common::CreateLocked(state.tempArchivePath, io.workFile));
    // Recorded only once the file exists, because a fatal end finds the file to clean up through
    // these fields.
    io.workFilePath = state.tempArchivePath;
    io.workFileIsScratch = true;
}

void DiscardTemporary(common::IoState& io) {
    // Closed before it is erased; the cleared path then leaves nothing for a later clean-up to
    // find.
    io.workFile.Close();
    dos::Erase(io.workFilePath);
    io.workFilePath.clear();
    io.workFileIsScratch = false;
}

void Copy(common::IoState& io, std::uint32_t start, std::uint32_t length) {
    if (!common::CopyEntryBlock(io, start, length)) common::FailIO(dos::errReadFault);
}

Outcome PutInPlace(EngineState& state) {
    // The close is checked before anything touches the old archive, so an error that shows only
    // here ends the work with the old one still in place.
    common::CheckIO(state.io.workFile.Close());
    state.io.workFileIsScratch = false;
    if (!PutNewArchiveInPlace(state)) return Outcome::Stopped;
    state.report->Ended();
    return Outcome::Done;
}

void WriteArchiveHeader(common::IoState& io, formats::ArchiveHeader header,
                        std::string_view comment) {
    // The length is taken from the text written below, so the two agree; the field has 16 bits, so
    // callers must pass a comment that fits.
    header.commentLength = static_cast<std::uint16_t>(comment.size());
    const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(header);
    common::WriteBlock(io.workFile, bytes.data(), formats::kArchiveHeaderSize);
    common::WriteBlock(io.workFile, comment.data(), static_cast<std::uint32_t>(comment.size()));
}

}  // namespace

Outcome RebuildWithout(EngineState& state, const EntrySelector& select) {
    state.report->Started({OperationKind::DeleteEntries, state.archiveTitle,
                           static_cast<Method>(state.method), CountersOf(state)});
    const std::optional<Listing> listing = RebuildableDirectory(state);
    if (!listing) return Outcome::Stopped;
    common::IoState& io = state.io;
    CreateTemporary(state);
    WriteArchiveHeader(io, listing->header, listing->comment);
    // Only listed entries are copied, so whatever the listing leaves out is gone from the new
    // archive.
    for (const ListedEntry& entry : listing->entries) {
        if (select(entry.header, entry.storedPath, entry.offset)) {
            EntryReport deleted;
            deleted.status = EntryStatus::Deleted;
            deleted.fileName = formats::EntryFileName(entry.header);
            deleted.name = entry.storedPath + deleted.fileName;
            deleted.offset = entry.offset;
            deleted.size = static_cast<std::uint32_t>(entry.header.fileSize);
            state.report->EntryEnds(deleted);
            continue;
        }
        Copy(io, entry.offset, static_cast<std::uint32_t>(entry.header.totalLength));
        // Polled after each copied entry, while giving up still costs no more than the temporary
        // archive.
        if (CancelRequested(state)) {
            DiscardTemporary(io);
            return Outcome::Abandoned;
        }
    }
    return PutInPlace(state);
}

Outcome RebuildWithComment(EngineState& state, std::string_view comment,
                           std::optional<std::uint32_t> entryOffset) {
    state.report->Started({OperationKind::SetComment, state.archiveTitle,
                           static_cast<Method>(state.method), CountersOf(state)});
    const std::optional<Listing> listing = RebuildableDirectory(state);
    if (!listing) return Outcome::Stopped;
    common::IoState& io = state.io;
    std::uint32_t size = 0;
    common::CheckIO(io.archiveFile.Size(size));
    // Cut before any length is derived from it, so both branches write the same text that they
    // count.
    comment = comment.substr(0, formats::kMaxWrittenComment);
    if (!entryOffset) {
        CreateTemporary(state);
        WriteArchiveHeader(io, listing->header, comment);
        // The old comment's length, since this is a place in the old archive: everything behind
        // its header and comment is copied unchanged.
        const std::uint32_t rest = formats::kArchiveHeaderSize + listing->header.commentLength;
        Copy(io, rest, size - rest);
        return PutInPlace(state);
    }
    const auto entry = std::find_if(listing->entries.begin(), listing->entries.end(),
                                    [&](const ListedEntry& e) { return e.offset == *entryOffset; });
    // Looked up before the temporary archive is created, so there is nothing to discard here.
    if (entry == listing->entries.end()) return Outcome::Stopped;
    CreateTemporary(state);
    Copy(io, 0, entry->offset);
    formats::EntryHeader header = entry->header;
    // The total covers the comment, so it moves by the difference, which may be negative: with a
    // total of 500, an old comment of 20 bytes and a new one of 5, it becomes 485. This must come
    // before commentLength is overwritten.
    header.totalLength += static_cast<std::int32_t>(comment.size()) - header.commentLength;
    header.commentLength = static_cast<std::uint16_t>(comment.size());
    const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
    common::WriteBlock(io.workFile, bytes.data(), formats::kEntryHeaderSize);
    common::WriteBlock(io.workFile, entry->storedPath.data(), entry->header.pathLength);
    common::WriteBlock(io.workFile, comment.data(), static_cast<std::uint32_t>(comment.size()));
    // Taken from the entry as listed, not from the changed copy, whose comment length no longer
    // fits the old archive. The copy from here carries this entry's data and all that follows it.
    const auto rest = static_cast<std::uint32_t>(entry->offset + entry->header.fixedLength());
    Copy(io, rest, size - rest);
    return PutInPlace(state);
}

}  // namespace engine
