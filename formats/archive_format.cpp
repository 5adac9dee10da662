/*
 * Turns archive and entry headers into bytes and back, builds the paths that entries store and are
 * extracted to, and steps from entry to entry. Nothing here reads a file: the caller supplies the
 * bytes found at ArchiveWalk's position(), and Step() parses them with ReadEntryHeader and works
 * out the next position. StoredPath cleans up a path for writing, while ExtractionTarget refuses a
 * bad one instead of repairing it.
 */
#include "formats/archive_format.h"

#include <algorithm>
#include <vector>

#include "formats/little_endian.h"

namespace formats {
namespace {

// Field offsets of the archive header.
constexpr std::size_t kMagicAt = 0, kVersionAt = 2, kReservedAt = 3, kFileCountAt = 4,
                      kTotalBytesAt = 6, kArchiveCommentAt = 10;

// Field offsets of the entry header.
constexpr std::size_t kEntryMagicAt = 0, kTotalLengthAt = 2, kFileSizeAt = 6, kDateTimeAt = 10,
                      kAttributesAt = 14, kFlagsAt = 15, kStatusAt = 16, kCheckValueAt = 17,
                      kNameAt = 21, kExtensionAt = 29, kPathLengthAt = 32, kEntryCommentAt = 33;

// A field filled to its last byte has no 0x00 and gives all 8 or 3 characters.
template <std::size_t N>
std::string FieldText(const std::array<std::uint8_t, N>& field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

template <std::size_t N>
void SetField(std::array<std::uint8_t, N>& field, std::string_view text) {
    // Zeros go in first so that a shorter text is padded; a text of N characters or more leaves no
    // 0x00 at the end.
    field.fill(0);
    std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

}  // namespace

// Takes the fields as they stand, a wrong magic included: comparing it is up to the caller.
ArchiveHeader ReadArchiveHeader(std::span<const std::uint8_t, kArchiveHeaderSize> bytes) {
    ArchiveHeader header;
    header.magic = GetWord(&bytes[kMagicAt]);
    header.version = bytes[kVersionAt];
    header.reserved = bytes[kReservedAt];
    header.fileCount = GetWord(&bytes[kFileCountAt]);
    header.totalBytes = static_cast<std::int32_t>(GetLong(&bytes[kTotalBytesAt]));
    header.commentLength = GetWord(&bytes[kArchiveCommentAt]);
    return header;
}

ArchiveHeaderBytes WriteArchiveHeader(const ArchiveHeader& header) {
    ArchiveHeaderBytes bytes{};
    PutWord(&bytes[kMagicAt], header.magic);
    bytes[kVersionAt] = header.version;
    bytes[kReservedAt] = header.reserved;
    PutWord(&bytes[kFileCountAt], header.fileCount);
    PutLong(&bytes[kTotalBytesAt], static_cast<std::uint32_t>(header.totalBytes));
    PutWord(&bytes[kArchiveCommentAt], header.commentLength);
    return bytes;
}

std::optional<EntryHeader> ReadEntryHeader(std::span<const std::uint8_t> bytes) {
    // Must come before the indexing, since a caller may hand over a short read. Beyond the magic
    // nothing is judged here; the lengths are for the caller to check against fixedLength().
    if (bytes.size() < kEntryHeaderSize) return std::nullopt;
    EntryHeader header;
    header.entryMagic = GetWord(&bytes[kEntryMagicAt]);
    if (header.entryMagic != kEntryMagic) return std::nullopt;
    header.totalLength = static_cast<std::int32_t>(GetLong(&bytes[kTotalLengthAt]));
    header.fileSize = static_cast<std::int32_t>(GetLong(&bytes[kFileSizeAt]));
    header.dateTime = static_cast<std::int32_t>(GetLong(&bytes[kDateTimeAt]));
    header.attributes = bytes[kAttributesAt];
    header.entryFlags = bytes[kFlagsAt];
    header.status = bytes[kStatusAt];
    header.checkValue = GetLong(&bytes[kCheckValueAt]);
    std::copy_n(&bytes[kNameAt], kNameSize, header.name.begin());
    std::copy_n(&bytes[kExtensionAt], kExtensionSize, header.extension.begin());
    header.pathLength = bytes[kPathLengthAt];
    header.commentLength = GetWord(&bytes[kEntryCommentAt]);
    return header;
}

// Fills just the 35 header bytes. pathLength and commentLength must already match the path and
// comment that follow, because readers find the data by them.
EntryHeaderBytes WriteEntryHeader(const EntryHeader& header) {
    EntryHeaderBytes bytes{};
    PutWord(&bytes[kEntryMagicAt], header.entryMagic);
    PutLong(&bytes[kTotalLengthAt], static_cast<std::uint32_t>(header.totalLength));
    PutLong(&bytes[kFileSizeAt], static_cast<std::uint32_t>(header.fileSize));
    PutLong(&bytes[kDateTimeAt], static_cast<std::uint32_t>(header.dateTime));
    bytes[kAttributesAt] = header.attributes;
    bytes[kFlagsAt] = header.entryFlags;
    bytes[kStatusAt] = header.status;
    PutLong(&bytes[kCheckValueAt], header.checkValue);
    std::copy(header.name.begin(), header.name.end(), &bytes[kNameAt]);
    std::copy(header.extension.begin(), header.extension.end(), &bytes[kExtensionAt]);
    bytes[kPathLengthAt] = header.pathLength;
    PutWord(&bytes[kEntryCommentAt], header.commentLength);
    return bytes;
}

// The extension is expected without its dot: ".TXT", as SplitPath gives it, would be stored as
// ".TX", and ExtractionTarget refuses a dot in that field.
EntryHeader NewEntryHeader(std::string_view name, std::string_view extension) {
    EntryHeader header;
    SetField(header.name, name);
    SetField(header.extension, extension);
    return header;
}

std::string EntryName(const EntryHeader& header) { return FieldText(header.name); }

std::string EntryExtension(const EntryHeader& header) { return FieldText(header.extension); }

std::string EntryFileName(const EntryHeader& header) {
    const std::string extension = EntryExtension(header);
    return extension.empty() ? EntryName(header) : EntryName(header) + "." + extension;
}

std::string_view DirectoryOf(std::string_view path) {
    const std::size_t directoryEnd = path.find_last_of("\\:");
    return path.substr(0, directoryEnd == std::string_view::npos ? 0 : directoryEnd + 1);
}

PathParts SplitPath(std::string_view path) {
    constexpr std::size_t kDirectoryLimit = 67, kNameLimit = 8, kExtensionLimit = 4;
    PathParts parts;
    const std::size_t fileStart = DirectoryOf(path).size();
    const std::string_view file = path.substr(fileStart);
    // Searched in the file part alone, so the dot in "C:\A.B\README" belongs to the directory and
    // the extension is empty.
    const std::size_t dot = file.rfind('.');
    const std::string_view name = file.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : file.substr(dot);
    parts.directory = std::string(path.substr(0, std::min(fileStart, kDirectoryLimit)));
    parts.name = std::string(name.substr(0, kNameLimit));
    parts.extension = std::string(extension.substr(0, kExtensionLimit));
    return parts;
}

// For "C:\A\.\B\..\C\" the drive and the first "\" go, A is taken, "." passed over, B taken and
// dropped again at "..", then C taken: "A\C\". A bare "C:\" gives an empty path, which is not a
// refusal.
std::optional<std::string> StoredPath(std::string_view directory) {
    if (directory.size() >= 2 && directory[1] == ':') directory.remove_prefix(2);
    while (!directory.empty() && (directory.front() == '\\' || directory.front() == '.')) {
        directory.remove_prefix(1);
    }
    std::vector<std::string_view> parts;
    while (!directory.empty()) {
        const std::size_t end = std::min(directory.find('\\'), directory.size());
        const std::string_view part = directory.substr(0, end);
        // A last part without "\" ends where the text ends; the limit keeps remove_prefix from
        // going one past it.
        directory.remove_prefix(std::min(end + 1, directory.size()));
        if (part == "..") {
            // With no part left to take away, ".." is simply dropped: "A\..\..\B\" gives "B\".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string stored;
    for (const std::string_view part : parts) (stored += part) += '\\';
    if (stored.size() > kMaxStoredPath) return std::nullopt;
    return stored;
}

namespace {

bool HasUnsafeCharacter(std::string_view text) {
    for (const char c : text) {
        // A letter from 0x80 on can be negative as a plain char and would then count as a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == ':' || c == '?' || c == '*' || c == '/') {
            return true;
        }
    }
    return text.find("..") != std::string_view::npos;
}

// Directory names separated (and ended) by "\", none of them empty.
bool IsSafeStoredPath(std::string_view path) {
    if (HasUnsafeCharacter(path)) return false;
    std::size_t start = 0;
    // An empty path passes, for an entry directly in the target. In "A\\B" the second round starts
    // at 2 and finds a "\" at 2, so it fails.
    while (start < path.size()) {
        const std::size_t end = path.find('\\', start);
        if (end == start) return false;  // a leading "\" or an empty name between two
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
    return true;
}

std::string WithBackslash(std::string_view directory) {
    std::string text(directory);
    // An empty text stays empty, since a lone "\" would name the root of the drive.
    if (!text.empty() && text.back() != '\\') text += '\\';
    return text;
}

}  // namespace

std::optional<std::string> ExtractionTarget(std::string_view targetDir, std::string_view storedPath,
                                            const EntryHeader& header, bool flat) {
    const std::string name = EntryName(header);
    const std::string extension = EntryExtension(header);
    // The stored path is checked even when `flat` leaves it out of the target, so both modes
    // refuse the same paths.
    if (name.empty() || !IsSafeStoredPath(storedPath)) return std::nullopt;
    // The 8.3 fields never hold a separator or a dot: "." alone would name the target
    // directory itself, and dots around the joining one could spell "..".
    for (const std::string& part : {name, extension}) {
        if (HasUnsafeCharacter(part) || part.find_first_of("\\.") != std::string::npos) {
            return std::nullopt;
        }
    }
    // "C:\OUT" with "DOC\" and README.TXT gives "C:\OUT\DOC\README.TXT", or "C:\OUT\README.TXT"
    // when flat.
    std::string target = WithBackslash(targetDir);
    if (!flat) target += WithBackslash(storedPath);
    target += EntryFileName(header);
    if (target.size() > kMaxTargetPath) return std::nullopt;
    return target;
}

// damaged_ is worked out from position_, which must therefore stay declared before it. A comment
// that ends exactly at the archive's end means an archive without entries, not damage.
ArchiveWalk::ArchiveWalk(const ArchiveHeader& header, std::int64_t archiveSize, bool checkBound)
    : position_(std::int64_t{kArchiveHeaderSize} + header.commentLength), archiveSize_(archiveSize),
      checkBound_(checkBound), damaged_(position_ > archiveSize) {}

WalkStep ArchiveWalk::Step(std::span<const std::uint8_t> headerBytes, EntryHeader& header) {
    if (damaged_) return WalkStep::Damaged;
    if (atEnd()) return WalkStep::End;
    const std::optional<EntryHeader> read = ReadEntryHeader(headerBytes);
    // Summed in 64 bits, so a large totalLength cannot overflow. With an archive of 100 bytes,
    // position 12 and totalLength 135, next is 147: damage when checkBound_ is set, otherwise the
    // entry is returned and the following Step gives End. As fixedLength() is at least 35, each
    // entry accepted moves the walk on.
    const std::int64_t next = read ? position_ + read->totalLength : 0;
    if (!read || read->totalLength < read->fixedLength() || (checkBound_ && next > archiveSize_)) {
        damaged_ = true;
        return WalkStep::Damaged;
    }
    // The caller's header and the position change only for a sound entry; after damage both keep
    // their last values.
    header = *read;
    position_ = next;
    return WalkStep::Entry;
}

}  // namespace formats
