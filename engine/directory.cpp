/*
 * Finds where an archive begins in a file and walks its chain of entries into a Listing.
 * Everything rests on HeaderAt, which accepts a header only if its entry fits in the file; each
 * entry's totalLength then leads to the next. FindArchiveStart demands an unbroken chain behind a
 * stub, while ReadDirectory tolerates breaks and resumes where SearchNextEntry finds a plausible
 * entry. All positions count from the start of the file, not of the archive.
 */
#include "engine/directory.h"

#include <algorithm>
#include <optional>

#include "codec/codec.h"
#include "common/io_errors.h"
#include "engine/entry_io.h"
#include "engine/volumes.h"

namespace engine {
namespace {

constexpr std::uint32_t kSearchChunk = 1u << 20;

// The sound header at `position`: its magic, a totalLength that holds header, path and
// comment and ends within the file.
std::optional<formats::EntryHeader> HeaderAt(dos::File& archive, std::uint32_t position,
                                             std::uint32_t size) {
    if (position >= size) return std::nullopt;
    const std::string bytes = ReadArchiveAt(archive, position, formats::kEntryHeaderSize);
    std::optional<formats::EntryHeader> header = formats::ReadEntryHeader(AsBytes(bytes));
    // The sum is taken in 64 bits, so a huge totalLength cannot wrap round and pass as small.
    // Callers rely on this check when they add totalLength to a 32-bit position.
    if (!header || header->totalLength < header->fixedLength() ||
        std::int64_t{position} + header->totalLength > size) {
        return std::nullopt;
    }
    return header;
}

// The next position after `from` where a sound entry begins whose end is the file's end or
// another sound header.
std::optional<std::uint32_t> SearchNextEntry(dos::File& archive, std::uint32_t from,
                                             std::uint32_t size) {
    const auto low = static_cast<char>(formats::kEntryMagic & 0xFF);
    const auto high = static_cast<char>(formats::kEntryMagic >> 8);
    // Each read takes one byte more than the step, so a magic split between two chunks is still
    // found. From 100, the first read covers 100 to 1048676 and the next begins at 1048676; the
    // inner loop stops before the last byte, so no candidate is tried twice.
    for (std::uint32_t chunk = from; chunk + 1 < size; chunk += kSearchChunk) {
        const std::string bytes = ReadArchiveAt(archive, chunk, kSearchChunk + 1);
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] != low || bytes[i + 1] != high) continue;
            const auto candidate = static_cast<std::uint32_t>(chunk + i);
            const std::optional<formats::EntryHeader> header = HeaderAt(archive, candidate, size);
            if (!header) continue;
            const auto end = static_cast<std::uint32_t>(candidate + header->totalLength);
            // Two magic bytes can occur by chance in packed data, hence the second test. A
            // candidate at 500 with a totalLength of 200 counts only if the file ends at 700 or a
            // sound header stands there. A sound entry directly before another damaged one is
            // therefore passed over.
            if (end == size || HeaderAt(archive, end, size)) return candidate;
        }
    }
    return std::nullopt;
}

// Whether the entries from `position` on run soundly to exactly `size`.
bool EntriesRunToTheEnd(dos::File& archive, std::uint32_t position, std::uint32_t size) {
    // HeaderAt keeps position from passing size, so the loop ends exactly at size or fails. An
    // archive without entries, where position equals size at once, passes too.
    while (position < size) {
        const std::optional<formats::EntryHeader> header = HeaderAt(archive, position, size);
        if (!header) return false;
        position += static_cast<std::uint32_t>(header->totalLength);
    }
    return position == size;
}

}  // namespace

std::optional<std::uint32_t> FindArchiveStart(dos::File& archive, std::uint32_t size) {
    const std::string first = ReadArchiveAt(archive, 0, 2);
    const std::string magic = {static_cast<char>(formats::kArchiveMagic & 0xFF),
                               static_cast<char>(formats::kArchiveMagic >> 8),
                               static_cast<char>(formats::kArchiveVersion)};
    // At offset 0 the two magic bytes are enough: the entries are not checked, so a damaged
    // archive is still opened and left to ReadDirectory.
    if (first == magic.substr(0, 2)) return 0;
    for (std::uint32_t chunk = 0; chunk + magic.size() <= size; chunk += kSearchChunk) {
        // The reads overlap by two bytes, one less than the three-byte pattern, so a match across
        // the chunk boundary is seen once.
        const std::string bytes = ReadArchiveAt(archive, chunk, kSearchChunk + magic.size() - 1);
        for (std::size_t at = bytes.find(magic); at != std::string::npos;
             at = bytes.find(magic, at + 1)) {
            const auto start = static_cast<std::uint32_t>(chunk + at);
            const std::string header = ReadArchiveAt(archive, start, formats::kArchiveHeaderSize);
            if (header.size() != formats::kArchiveHeaderSize) continue;
            const formats::ArchiveHeader parsed =
                formats::ReadArchiveHeader(AsBytes(header).first<formats::kArchiveHeaderSize>());
            const std::uint32_t entries =
                start + formats::kArchiveHeaderSize + parsed.commentLength;
            // The pattern may also occur inside the stub itself; only a header whose entries reach
            // the file's end exactly is taken, otherwise the search goes on.
            if (entries <= size && EntriesRunToTheEnd(archive, entries, size)) return start;
        }
    }
    return std::nullopt;
}

Listing ReadDirectory(dos::File& archive, std::uint32_t size, const std::string& title,
                      bool& continues, std::uint32_t start) {
    const auto notAnArchive = [&title] {
        return common::FatalError{common::FatalError::Kind::NotAnArchive, 0, title};
    };
    if (size < start + formats::kArchiveHeaderSize) throw notAnArchive();
    Listing listing;
    listing.archiveStart = start;
    const std::string headerBytes = ReadArchiveAt(archive, start, formats::kArchiveHeaderSize);
    if (headerBytes.size() != formats::kArchiveHeaderSize) throw notAnArchive();
    listing.header =
        formats::ReadArchiveHeader(AsBytes(headerBytes).first<formats::kArchiveHeaderSize>());
    if (listing.header.magic != formats::kArchiveMagic) throw notAnArchive();
    listing.comment =
        ReadArchiveAt(archive, start + formats::kArchiveHeaderSize, listing.header.commentLength);

    std::uint32_t position = start + formats::kArchiveHeaderSize + listing.header.commentLength;
    bool afterDamage = false;
    if (position > size) {
        // The comment's length runs past the end: the entries are searched for behind the
        // archive header instead of being taken for comment text.
        listing.damageAt = start + formats::kArchiveHeaderSize;
        afterDamage = true;
        // With no entry found, position becomes size and the walk below is skipped, leaving a
        // listing without entries.
        position =
            SearchNextEntry(archive, start + formats::kArchiveHeaderSize, size).value_or(size);
    }
    bool lastContinues = false;
    while (position < size) {
        const std::optional<formats::EntryHeader> header = HeaderAt(archive, position, size);
        if (!header) {
            // Only the first damaged place is kept. With a broken header at 150 and the next sound
            // entry at 400, damageAt is 150, and the entry at 400 and all later ones are marked
            // afterDamage.
            if (!listing.damageAt) listing.damageAt = position;
            const std::optional<std::uint32_t> next = SearchNextEntry(archive, position + 1, size);
            if (!next) break;
            position = *next;
            afterDamage = true;
            continue;
        }
        const std::uint32_t pathAt = position + formats::kEntryHeaderSize;
        // Skipped entries stay out of the listing, but they still move position on and count for
        // lastContinues.
        if (!header->skipped()) {
            ListedEntry entry;
            entry.header = *header;
            entry.offset = position;
            entry.afterDamage = afterDamage;
            entry.storedPath = ReadArchiveAt(archive, pathAt, header->pathLength);
            entry.comment =
                ReadArchiveAt(archive, pathAt + header->pathLength, header->commentLength);
            const auto dataAt = static_cast<std::uint32_t>(position + header->fixedLength());
            // The flag byte is read only if it lies within this entry. Empty files and continued
            // parts are left out, so firstBlockStored stays false for them.
            if (header->fileSize > 0 && !header->hasFlag(formats::efContinuation) &&
                dataAt < position + header->totalLength) {
                const std::string flags = ReadArchiveAt(archive, dataAt, 1);
                entry.firstBlockStored = flags.size() == 1 && flags[0] == codec::kBlockStored;
            }
            listing.entries.push_back(std::move(entry));
        }
        // Overwritten by each sound entry, so after the loop it speaks for the last one reached,
        // even when the walk broke off at damage.
        lastContinues = header->hasFlag(formats::efContinues);
        position += static_cast<std::uint32_t>(header->totalLength);
    }
    continues = (listing.header.reserved & kMoreVolumes) != 0 || lastContinues;
    return listing;
}

}  // namespace engine
