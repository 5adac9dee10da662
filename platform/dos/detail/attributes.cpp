#include "platform/dos/detail/attributes.h"

#include <sys/xattr.h>

#include <cerrno>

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

Error StoreAttributes(const std::string& hostPath, std::uint8_t attributes) {
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
    const bool directory = S_ISDIR(st.st_mode);
    if (!directory) {
        const bool readOnly = attributes & faReadOnly;
        if (readOnly != IsReadOnlyMode(st.st_mode)) {
            const mode_t mode = readOnly ? (st.st_mode & ~0222) : (st.st_mode | S_IWUSR);
            if (chmod(hostPath.c_str(), mode & 07777) != 0) return ErrorFromErrno(errno);
        }
    }
    // Bits implied by the host (a leading dot) need not be stored; the defaults need no
    // attribute at all, so a file system without extended attributes loses only the rest.
    std::uint8_t stored = attributes & (directory ? kStoredDirBits : kStoredFileBits);
    if (StartsWithDot(hostPath)) stored |= faHidden;
    const std::uint8_t implied =
        (directory ? 0 : faArchive) | (StartsWithDot(hostPath) ? faHidden : 0);
    if (stored == implied) {
        if (removexattr(hostPath.c_str(), kAttributeName) != 0 && errno != ENODATA &&
            errno != ENOTSUP && errno != ENOENT)
            return ErrorFromErrno(errno);
        return errNone;
    }
    const unsigned char value = stored;
    if (setxattr(hostPath.c_str(), kAttributeName, &value, 1, 0) != 0 && errno != ENOTSUP)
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
