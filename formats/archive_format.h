// The archive file: a 12-byte ArchiveHeader, the archive comment, then entries, each a 35-byte
// EntryHeader, the stored path, the entry comment and the coded blocks.
//
// Everything here works on byte buffers; readers and writers do the file access themselves.
// Integers are little-endian and every field is read and written one by one.
//
// A walk over the entries (ArchiveWalk) never trusts a header further than it can check: an
// archive comment that runs past the end, a short header read, a wrong entryMagic or a
// totalLength smaller than the header, path and comment it announces all end the walk as
// damage, so a walk always advances and never takes entries for comment text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace formats {

// ---- Archive header ------------------------------------------------------------------------
inline constexpr std::size_t kArchiveHeaderSize = 12;
inline constexpr std::uint16_t kArchiveMagic = 0x36AD;  // bytes 0xAD 0x36
inline constexpr std::uint8_t kArchiveVersion = 0x22;
inline constexpr std::size_t kMaxWrittenComment = 8192;  // comment taken from a comment file

struct ArchiveHeader {
    std::uint16_t magic = kArchiveMagic;
    std::uint8_t version = kArchiveVersion;
    std::uint8_t reserved = 0;
    std::uint16_t fileCount = 0;
    std::int32_t totalBytes = 0;
    std::uint16_t commentLength = 0;
};

using ArchiveHeaderBytes = std::array<std::uint8_t, kArchiveHeaderSize>;

ArchiveHeader ReadArchiveHeader(std::span<const std::uint8_t, kArchiveHeaderSize> bytes);
ArchiveHeaderBytes WriteArchiveHeader(const ArchiveHeader& header);

// ---- Entry header --------------------------------------------------------------------------
inline constexpr std::size_t kEntryHeaderSize = 35;
inline constexpr std::uint16_t kEntryMagic = 0x1C94;  // bytes 0x94 0x1C
inline constexpr std::size_t kNameSize = 8;
inline constexpr std::size_t kExtensionSize = 3;
inline constexpr std::size_t kMaxStoredPath = 67;

// entryFlags bits.
inline constexpr std::uint8_t efContinues = 0x01;     // data goes on in the next volume
inline constexpr std::uint8_t efContinuation = 0x02;  // the rest of an entry of the last volume
inline constexpr std::uint8_t efPassword = 0x04;      // checkValue is XORed with the key
inline constexpr std::uint8_t efFixedCodes = 0x08;    // SuperFast blocks: the fixed code

// status bit 7: the entry is skipped by every reader and dropped by a rebuild.
inline constexpr std::uint8_t kStatusSkipped = 0x80;

struct EntryHeader {
    std::uint16_t entryMagic = kEntryMagic;
    std::int32_t totalLength = 0;
    std::int32_t fileSize = 0;
    std::int32_t dateTime = 0;  // DOS packed: date in the high word, time in the low word
    std::uint8_t attributes = 0;
    std::uint8_t entryFlags = 0;
    std::uint8_t status = 0;
    std::uint32_t checkValue = 0;  // the four check bytes read little-endian, lane 0 lowest
    std::array<std::uint8_t, kNameSize> name{};
    std::array<std::uint8_t, kExtensionSize> extension{};
    std::uint8_t pathLength = 0;
    std::uint16_t commentLength = 0;

    bool skipped() const { return (status & kStatusSkipped) != 0; }
    bool hasFlag(std::uint8_t flag) const { return (entryFlags & flag) != 0; }
    // Header, stored path and comment: the least totalLength a sound entry can have.
    std::int64_t fixedLength() const {
        return std::int64_t{kEntryHeaderSize} + pathLength + commentLength;
    }
};

using EntryHeaderBytes = std::array<std::uint8_t, kEntryHeaderSize>;

// The header in `bytes`, or nothing when fewer than 35 bytes were read or entryMagic is wrong.
std::optional<EntryHeader> ReadEntryHeader(std::span<const std::uint8_t> bytes);
EntryHeaderBytes WriteEntryHeader(const EntryHeader& header);

// A new header for a file: magic, name and extension set (cut to 8 and 3), the rest 0.
EntryHeader NewEntryHeader(std::string_view name, std::string_view extension);

// The name and extension fields up to their first 0x00 byte.
std::string EntryName(const EntryHeader& header);
std::string EntryExtension(const EntryHeader& header);
// NAME.EXT, or NAME when the extension is empty.
std::string EntryFileName(const EntryHeader& header);

// ---- Paths ---------------------------------------------------------------------------------
// A DOS path split as the DOS programs split it: directory up to and including the last "\"
// or ":" (at most 67 characters), name (at most 8), extension from the last "." on, dot
// included (at most 4).
struct PathParts {
    std::string directory;
    std::string name;
    std::string extension;
};
PathParts SplitPath(std::string_view path);
// The whole directory part of `path`, up to and including the last "\\" or ":", not cut.
std::string_view DirectoryOf(std::string_view path);

// The stored path of a file given as `directory` (the whole directory part of its work-list
// name): a drive letter and colon removed, then every leading "\" and "." one at a time; of
// the rest, "." and empty parts dropped and each ".." taking the part before it away; every
// part ends in "\". "..\X\" gives "X\", "C:\A\B\" gives "A\B\", "Q\..\D1\" gives "D1\".
// Nothing when that is longer than an entry holds (kMaxStoredPath): such a path is refused,
// never cut into another one.
std::optional<std::string> StoredPath(std::string_view directory);

// ---- Extraction targets --------------------------------------------------------------------
inline constexpr std::size_t kMaxTargetPath = 79;

// Where an entry is extracted to: `targetDir` (a "\" added when it has none), then the stored
// path unless `flat` (a "\" added when it has none), then NAME.EXT. Nothing when the entry
// could write outside the target or names no DOS file: a stored path or name holding "..",
// ":" (a drive), "?", "*", "/", a "\" at the start of the path, an empty directory name, or
// a "\" or "." in the name or extension field; a control character (0x00-0x1F, 0x7F); an
// empty name; or a target path longer than 79 characters, which is refused rather than cut
// into another name. Code page 437 letters 0x80-0xFF are ordinary DOS name characters.
std::optional<std::string> ExtractionTarget(std::string_view targetDir, std::string_view storedPath,
                                            const EntryHeader& header, bool flat);

// ---- Walking the entries -------------------------------------------------------------------
enum class WalkStep {
    Entry,    // a sound header: the walk has moved past its entry
    End,      // the position has reached the end of the archive
    Damaged,  // a short read, a wrong entryMagic or an impossible totalLength
};

// Walks the entries of an archive whose bytes the caller reads: ask position(), read up to
// 35 bytes there, hand them to Step(). Entries with status bit 7 are returned too; callers
// skip them with header.skipped(). The archive comment must end within the archive and be
// followed by its end or a sound entry: the first Step tells.
class ArchiveWalk {
public:
    // `archiveSize` counts from the archive header (the stub's own bytes excluded).
    // `checkBound`: a next position beyond the archive's end is damage too.
    ArchiveWalk(const ArchiveHeader& header, std::int64_t archiveSize, bool checkBound = false);

    std::int64_t position() const { return position_; }
    // A damaged walk is never at its end: Step tells the damage.
    bool atEnd() const { return !damaged_ && position_ >= archiveSize_; }

    // Reads the header bytes found at position(); on Entry, `header` holds it and position()
    // is the next entry's. After Damaged the walk stays damaged.
    WalkStep Step(std::span<const std::uint8_t> headerBytes, EntryHeader& header);

private:
    std::int64_t position_;
    std::int64_t archiveSize_;
    bool checkBound_;
    bool damaged_ = false;
};

}  // namespace formats
