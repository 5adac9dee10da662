// The file and directory calls that take a path: delete, rename, attributes, dates,
// directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/detail/attributes.h"
#include "platform/dos/detail/critical.h"
#include "platform/dos/detail/faults.h"
#include "platform/dos/detail/listing.h"
#include "platform/dos/detail/names.h"
#include "platform/dos/detail/resolve.h"
#include "platform/dos/files.h"

namespace dos {

using detail::Intent;
using detail::Target;

namespace {

// Runs a change of an existing entry: resolves the path for writing, then op on its host path.
template <typename Op>
Error ChangeEntry(std::string_view path, Op op) {
    // The path is resolved inside the retried lambda, so a Retry after a disk change looks the
    // entry up afresh instead of using a stale host path.
    return detail::WithCriticalRetry(true, [&](char& drive) {
        Target target;
        if (Error err = detail::Resolve(path, Intent::Write, target, drive)) return err;
        if (!target.exists) return errFileNotFound;
        return op(target);
    });
}

// Reads what the host knows of an existing entry: resolves the path for reading, then op on
// the target and its stat.
template <typename Op>
Error InspectEntry(std::string_view path, Op op) {
    // op alone fills the caller's result and runs last, so on failure the out parameter keeps its
    // old value.
    return detail::WithCriticalRetry(false, [&](char& drive) {
        Target target;
        if (Error err = detail::Resolve(path, Intent::Read, target, drive)) return err;
        if (!target.exists) return errFileNotFound;
        struct stat st;
        if (stat(target.hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
        op(target, st);
        return errNone;
    });
}

}  // namespace

Error Erase(std::string_view path) {
    return ChangeEntry(path, [](const Target& target) {
        struct stat st;
        if (stat(target.hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
        // The host's unlink asks for write permission on the directory, not on the file, so a
        // read-only file would vanish if its mode were not tested first.
        if (!S_ISREG(st.st_mode) || detail::IsReadOnlyMode(st.st_mode)) return errAccessDenied;
        if (unlink(target.hostPath.c_str()) != 0) return ErrorFromErrno(errno);
        detail::NoteDeleted(target.hostDir, target.hostName);
        return errNone;
    });
}

Error Rename(std::string_view from, std::string_view to) {
    return detail::WithCriticalRetry(true, [&](char& drive) {
        Target source, dest;
        if (Error err = detail::Resolve(from, Intent::Write, source, drive)) return err;
        if (!source.exists) return errFileNotFound;
        // Three characters or fewer means a drive's root, such as C:\, which has no name to
        // change.
        if (source.dosPath.size() <= 3) return errAccessDenied;
        if (Error err = detail::Resolve(to, Intent::Write, dest, drive)) return err;
        // Compared by letter, since two drives may lie on one host file system, where the host's
        // rename would succeed.
        if (dest.drive != source.drive) return errNotSameDevice;
        // A file already at the destination is let through and the rename below replaces it; a
        // directory there is refused.
        if (dest.exists && dest.isDirectory) return errAccessDenied;
        std::string hostName = dest.hostName;
        // With host file readme.txt renamed to README.TXT, both paths resolve to the same entry
        // and dest.hostName is still readme.txt, so the host's rename would do nothing. The new
        // name is therefore cut from the DOS path after its last backslash.
        if (dest.hostPath == source.hostPath) {
            // Only the case differs: the entry takes its DOS name on the host.
            hostName = detail::HostNameOf(dest.dosPath.substr(dest.dosPath.rfind('\\') + 1));
        }
        const std::string hostTarget = detail::JoinHost(dest.hostDir, hostName);
        if (rename(source.hostPath.c_str(), hostTarget.c_str()) != 0) return ErrorFromErrno(errno);
        detail::NoteRenamed(source.hostDir, source.hostName, dest.hostDir, hostName,
                            source.isDirectory);
        return errNone;
    });
}

Error CommitDirectory(std::string_view path) {
    return detail::WithCriticalRetry(true, [&](char& drive) {
        Target target;
        if (Error err = detail::Resolve(path, Intent::Read, target, drive)) return err;
        // Failing inside the lambda lets the critical-error handler see it; each Retry counts as
        // another commit and fails too.
        if (detail::FailsNow(FaultPoint::Commit)) return ErrorFromErrno(EIO);
        // For C:\DIR\F.TXT this syncs DIR, which holds the name, and existence is not checked, so
        // an entry just deleted can still be committed. A target without hostDir is synced itself.
        const std::string& dir = target.hostDir.empty() ? target.hostPath : target.hostDir;
        const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return ErrorFromErrno(errno);
        // The error is taken before close, which may overwrite errno.
        const Error err = fsync(fd) == 0 ? errNone : ErrorFromErrno(errno);
        close(fd);
        return err;
    });
}

Error GetAttributes(std::string_view path, std::uint8_t& attributes) {
    return InspectEntry(path, [&](const Target& target, const struct stat& st) {
        attributes = detail::AttributesOf(target.hostPath, st);
    });
}

Error SetAttributes(std::string_view path, std::uint8_t attributes) {
    return ChangeEntry(path, [attributes](const Target& target) {
        return detail::StoreAttributes(target.hostPath, attributes);
    });
}

Error GetFileTime(std::string_view path, std::uint32_t& packed) {
    return InspectEntry(path, [&](const Target&, const struct stat& st) {
        packed = PackedFromUnixTime(st.st_mtim.tv_sec);
    });
}

Error SetFileTime(std::string_view path, std::uint32_t packed) {
    return ChangeEntry(path, [packed](const Target& target) {
        // UTIME_OMIT leaves the access time alone; the modification time is set to a whole second.
        const timespec times[2] = {{0, UTIME_OMIT}, {UnixTimeFromPacked(packed), 0}};
        return utimensat(AT_FDCWD, target.hostPath.c_str(), times, 0) == 0 ? errNone
                                                                           : ErrorFromErrno(errno);
    });
}

Error MakeDirectory(std::string_view path) {
    return detail::WithCriticalRetry(true, [&](char& drive) {
        Target target;
        if (Error err = detail::Resolve(path, Intent::Write, target, drive)) return err;
        if (target.exists) return errAccessDenied;
        // The limit of 66 leaves room for a backslash and a 12-character 8.3 name: 66 + 1 + 12 =
        // 79, the longest path.
        if (target.dosPath.size() > kMaxDirPath) return errPathNotFound;
        // Capacity 0 means no limit and skips the test. A new directory is charged one cluster: of
        // 1457664 bytes with 1457152 used, the last 512 still suffice; with all used it is
        // refused.
        if (target.capacity &&
            detail::DiskUsed(target.diskRoot) + detail::kCluster > target.capacity)
            return errAccessDenied;  // DOS: no cluster left for the new directory
        if (mkdir(target.hostPath.c_str(), 0777) != 0) return ErrorFromErrno(errno);
        detail::NoteCreated(target.hostDir, target.hostName, true);
        return errNone;
    });
}

Error RemoveDirectory(std::string_view path) {
    return ChangeEntry(path, [](const Target& target) {
        if (!target.isDirectory || target.dosPath.size() <= 3) return errAccessDenied;
        // The host refuses a directory that still has entries; ENOTEMPTY comes back as
        // errAccessDenied.
        if (rmdir(target.hostPath.c_str()) != 0) return ErrorFromErrno(errno);
        detail::NoteDeleted(target.hostDir, target.hostName);
        return errNone;
    });
}

}  // namespace dos
