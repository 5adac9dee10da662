/*
 * Maps DOS attribute bits onto what a host file can carry: permissions, a leading dot in the name
 * and one byte in an extended attribute. Reading merges the three sources; storing splits the
 * wanted bits into a mode and an optional byte, which is left out when the defaults already say
 * the same. StoreAttributes does both steps by path, while a caller with an open descriptor
 * applies ModeWithAttributes itself and then calls StoreAttributeBits.
 */
#include "platform/dos/detail/attributes.h"

#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "platform/dos/files.h"

namespace dos::detail {
namespace {

constexpr const char* kAttributeName = "user.hbx.dosattr";
// A file's read-only bit is left out because its permissions carry it; a directory's is kept in
// the byte, as its permissions are neither read nor changed for it.
constexpr std::uint8_t kStoredFileBits = faHidden | faSysFile | faArchive;
constexpr std::uint8_t kStoredDirBits = faReadOnly | faHidden | faSysFile | faArchive;

bool StartsWithDot(const std::string& hostPath) {
    const auto slash = hostPath.rfind('/');
    // Only the last component counts, and a path that ends in a slash has an empty one, hence the
    // bounds check below.
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return start < hostPath.size() && hostPath[start] == '.';
}

}  // namespace

std::uint8_t AttributesOf(const std::string& hostPath, const struct stat& st) {
    const bool directory = S_ISDIR(st.st_mode);
    std::uint8_t attributes = directory ? faDirectory : 0;
    unsigned char stored = 0;
    // A missing attribute and a stored 0 differ: without one a file reads as faArchive, with 0 it
    // has that bit cleared.
    if (getxattr(hostPath.c_str(), kAttributeName, &stored, 1) == 1)
        attributes |= stored & (directory ? kStoredDirBits : kStoredFileBits);
    else if (!directory) attributes |= faArchive;
    if (StartsWithDot(hostPath)) attributes |= faHidden;
    if (!directory && IsReadOnlyMode(st.st_mode)) attributes |= faReadOnly;
    return attributes;
}

namespace {

// What storing `attributes` changes on an entry: its permissions when the read-only bit
// changes, and the value of the extended attribute (none: the attribute goes). Bits implied
// by the host (a leading dot) need not be stored; the defaults need no attribute at all, so a
// file system without extended attributes loses only the rest.
struct AttributeChange {
    std::optional<mode_t> mode;
    std::optional<unsigned char> stored;
};

std::optional<unsigned char> StoredFor(bool directory, bool dotName, std::uint8_t attributes) {
    std::uint8_t stored = attributes & (directory ? kStoredDirBits : kStoredFileBits);
    // The dot forces faHidden into both sides of the comparison, so a request to unhide such a
    // name changes nothing.
    if (dotName) stored |= faHidden;
    const std::uint8_t implied = (directory ? 0 : faArchive) | (dotName ? faHidden : 0);
    if (stored == implied) return std::nullopt;
    return stored;
}

AttributeChange ChangeFor(const struct stat& st, bool dotName, std::uint8_t attributes) {
    AttributeChange change;
    const bool directory = S_ISDIR(st.st_mode);
    if (!directory) {
        const mode_t mode = st.st_mode & 07777;
        if (const mode_t wanted = ModeWithAttributes(mode, attributes); wanted != mode)
            change.mode = wanted;
    }
    change.stored = StoredFor(directory, dotName, attributes);
    return change;
}

// Reads errno, so it has to be called directly on the result of the removal. Having nothing to
// remove counts as success.
bool RemovedOrAbsent(int result) {
    return result == 0 || errno == ENODATA || errno == ENOTSUP || errno == ENOENT;
}

std::atomic<unsigned> storesByPath{0};

}  // namespace

// A mode that already agrees is returned untouched. Otherwise 0664 becomes 0444 when made
// read-only, and 0644 when made writable again: only the owner's write bit returns.
mode_t ModeWithAttributes(mode_t mode, std::uint8_t attributes) {
    const bool readOnly = attributes & faReadOnly;
    if (readOnly == IsReadOnlyMode(mode)) return mode;
    return readOnly ? (mode & ~0222) : (mode | S_IWUSR);
}

unsigned StoresByPath() { return storesByPath; }

Error StoreAttributes(const std::string& hostPath, std::uint8_t attributes) {
    ++storesByPath;
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
    const AttributeChange change = ChangeFor(st, StartsWithDot(hostPath), attributes);
    if (change.mode && chmod(hostPath.c_str(), *change.mode) != 0) return ErrorFromErrno(errno);
    if (!change.stored) {
        return RemovedOrAbsent(removexattr(hostPath.c_str(), kAttributeName))
                   ? errNone
                   : ErrorFromErrno(errno);
    }
    // Where extended attributes are unsupported the store still reports success, and only the bits
    // beyond the permissions are lost.
    if (setxattr(hostPath.c_str(), kAttributeName, &*change.stored, 1, 0) != 0 && errno != ENOTSUP)
        return ErrorFromErrno(errno);
    return errNone;
}

Error StoreAttributeBits(int fd, std::uint8_t attributes, bool noneStored) {
    const std::optional<unsigned char> stored = StoredFor(false, false, attributes);
    if (!stored) {
        if (noneStored) return errNone;
        return RemovedOrAbsent(fremovexattr(fd, kAttributeName)) ? errNone : ErrorFromErrno(errno);
    }
    if (fsetxattr(fd, kAttributeName, &*stored, 1, 0) != 0 && errno != ENOTSUP)
        return ErrorFromErrno(errno);
    return errNone;
}

void MarkWritten(int fd) {
    unsigned char stored = 0;
    // With no attribute the file already reads as archived, so only a stored byte lacking the bit
    // is rewritten, its other bits kept.
    if (fgetxattr(fd, kAttributeName, &stored, 1) == 1 && !(stored & faArchive)) {
        stored |= faArchive;
        fsetxattr(fd, kAttributeName, &stored, 1, 0);
    }
}

void ClearStoredBits(int fd) { fremovexattr(fd, kAttributeName); }

}  // namespace dos::detail
