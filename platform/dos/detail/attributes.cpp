#include "platform/dos/detail/attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <optional>

#include "platform/dos/files.h"

namespace dos::detail {
namespace {

constexpr const char* kAttributeName = "user.hbx.dosattr";
constexpr std::uint8_t kStoredFileBits = faHidden | faSysFile | faArchive;
constexpr std::uint8_t kStoredDirBits = faReadOnly | faHidden | faSysFile | faArchive;

bool StartsWithDot(const std::string& hostPath) {
    const auto slash = hostPath.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return start < hostPath.size() && hostPath[start] == '.';
}

}  // namespace

std::uint8_t AttributesOf(const std::string& hostPath, const struct stat& st) {
    const bool directory = S_ISDIR(st.st_mode);
    std::uint8_t attributes = directory ? faDirectory : 0;
    unsigned char stored = 0;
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

AttributeChange ChangeFor(const struct stat& st, bool dotName, std::uint8_t attributes) {
    AttributeChange change;
    const bool directory = S_ISDIR(st.st_mode);
    if (!directory) {
        const bool readOnly = attributes & faReadOnly;
        if (readOnly != IsReadOnlyMode(st.st_mode))
            change.mode = (readOnly ? (st.st_mode & ~0222) : (st.st_mode | S_IWUSR)) & 07777;
    }
    std::uint8_t stored = attributes & (directory ? kStoredDirBits : kStoredFileBits);
    if (dotName) stored |= faHidden;
    const std::uint8_t implied = (directory ? 0 : faArchive) | (dotName ? faHidden : 0);
    if (stored != implied) change.stored = stored;
    return change;
}

bool RemovedOrAbsent(int result) {
    return result == 0 || errno == ENODATA || errno == ENOTSUP || errno == ENOENT;
}

}  // namespace

Error StoreAttributes(const std::string& hostPath, std::uint8_t attributes) {
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
    const AttributeChange change = ChangeFor(st, StartsWithDot(hostPath), attributes);
    if (change.mode && chmod(hostPath.c_str(), *change.mode) != 0) return ErrorFromErrno(errno);
    if (!change.stored) {
        return RemovedOrAbsent(removexattr(hostPath.c_str(), kAttributeName))
                   ? errNone
                   : ErrorFromErrno(errno);
    }
    if (setxattr(hostPath.c_str(), kAttributeName, &*change.stored, 1, 0) != 0 && errno != ENOTSUP)
        return ErrorFromErrno(errno);
    return errNone;
}

Error StoreAttributes(int fd, std::uint8_t attributes) {
    struct stat st;
    if (fstat(fd, &st) != 0) return ErrorFromErrno(errno);
    const AttributeChange change = ChangeFor(st, false, attributes);
    if (change.mode && fchmod(fd, *change.mode) != 0) return ErrorFromErrno(errno);
    if (!change.stored) {
        return RemovedOrAbsent(fremovexattr(fd, kAttributeName)) ? errNone : ErrorFromErrno(errno);
    }
    if (fsetxattr(fd, kAttributeName, &*change.stored, 1, 0) != 0 && errno != ENOTSUP)
        return ErrorFromErrno(errno);
    return errNone;
}

void MarkWritten(int fd) {
    unsigned char stored = 0;
    if (fgetxattr(fd, kAttributeName, &stored, 1) == 1 && !(stored & faArchive)) {
        stored |= faArchive;
        fsetxattr(fd, kAttributeName, &stored, 1, 0);
    }
}

void ClearStoredBits(int fd) { fremovexattr(fd, kAttributeName); }

}  // namespace dos::detail
