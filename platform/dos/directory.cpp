// Directories held open: the walk below a directory by descriptors, never through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/detail/attributes.h"
#include "platform/dos/detail/critical.h"
#include "platform/dos/detail/file_access.h"
#include "platform/dos/detail/listing.h"
#include "platform/dos/detail/names.h"
#include "platform/dos/detail/resolve.h"
#include "platform/dos/files.h"

namespace dos {

using detail::HostEntry;
using detail::Intent;
using detail::Target;

// Works inside a directory held by descriptor. Open resolves a DOS path once and Hold records the
// descriptor, its device and inode, both paths and the disk limits; Enter then goes down one name
// at a time, and the file calls act on names in the held directory. Each step turns the DOS name
// into a host entry through LookUp, then hands that host name to an *at call on the descriptor.
// Changes are reported to the listing code through the Note calls after the host call succeeds.
// The public functions below refuse a closed directory before they come here.
struct DirectoryAccess {
    // The DOS name `name` stands for, and its entry in `directory` (errFileNotFound: none).
    static Error LookUp(const Directory& directory, std::string_view name, std::string& dosName,
                        HostEntry& entry) {
        // A name that cannot be a DOS name gives errPathNotFound, not errFileNotFound. Callers
        // depend on the difference: CreateNew, Rename and Enter take errFileNotFound as leave to
        // use the name for something new.
        if (!detail::NormalizeComponent(name, false, dosName)) return errPathNotFound;
        // The device and inode recorded by Hold go along with the host path, because the path
        // alone could by now lead to another directory than the descriptor does.
        return detail::LookUpIn({directory.hostPath_, directory.device_, directory.inode_}, dosName,
                                entry);
    }

    // Makes `directory` the holder of `fd`, an open directory; closes fd when it cannot.
    static Error Hold(int fd, std::string path, std::string hostPath, const Target& where,
                      Directory& directory) {
        // The identity is read from the descriptor and not from the path, so it belongs to the
        // directory really opened.
        struct stat st;
        if (fstat(fd, &st) != 0) {
            const Error err = ErrorFromErrno(errno);
            close(fd);
            return err;
        }
        // Filled in a local object and moved over at the end: a failure leaves the caller's
        // directory as it was, and the move closes whatever descriptor it held. As the arguments
        // were computed before this, parent and result of Enter may be the same object.
        Directory opened;
        opened.fd_ = fd;
        opened.device_ = st.st_dev;
        opened.inode_ = st.st_ino;
        opened.path_ = std::move(path);
        opened.hostPath_ = std::move(hostPath);
        opened.drive_ = where.drive;
        opened.diskRoot_ = where.diskRoot;
        opened.capacity_ = where.capacity;
        directory = std::move(opened);
        return errNone;
    }

    // errThroughLink when `hostName` in `directory` is a symbolic link, else `otherwise`.
    static Error LinkOr(const Directory& directory, const std::string& hostName, Error otherwise) {
        // Looks at the entry itself, not at what it points to. Callers pass ErrorFromErrno(errno)
        // as otherwise; it is evaluated before this call, so the fstatat here cannot overwrite the
        // errno it reports. If the entry cannot be examined, otherwise stands.
        struct stat st;
        const bool link = fstatat(directory.fd_, hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(st.st_mode);
        return link ? errThroughLink : otherwise;
    }

    // The directory `hostName` below `parent`, opened without following a link.
    static Error OpenBelow(const Directory& parent, const std::string& dosName,
                           const std::string& hostName, Directory& directory) {
        // O_NOFOLLOW makes the open fail on a link, and O_DIRECTORY on anything else that is no
        // directory, even if the entry changed after the lookup. LinkOr then separates the link
        // from the other failures.
        const int fd =
            openat(parent.fd_, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return LinkOr(parent, hostName, ErrorFromErrno(errno));
        // path_ ends in a backslash, so the parts just join: "C:\" and "HOME" give "C:\HOME\".
        return Hold(fd, parent.path_ + dosName + "\\", detail::JoinHost(parent.hostPath_, hostName),
                    Where(parent), directory);
    }

    static Error Make(const Directory& parent, const std::string& dosName) {
        // The length is checked with drive and without a closing backslash, so "C:\A\" and "B"
        // count as the 6 characters of "C:\A\B".
        std::string dosPath = parent.path_ + dosName;
        if (dosPath.size() > kMaxDirPath) return errPathNotFound;
        // Capacity 0 means no limit. Otherwise the new directory is charged one cluster, and one
        // that fills the disk exactly still fits.
        if (parent.capacity_ &&
            detail::DiskUsed(parent.diskRoot_) + detail::kCluster > parent.capacity_)
            return errAccessDenied;  // DOS: no cluster left for the new directory
        const std::string hostName = detail::NewHostName(dosName);
        // The process umask narrows the 0777. An existing entry makes the call fail, so nothing is
        // replaced.
        if (mkdirat(parent.fd_, hostName.c_str(), 0777) != 0) {
            // Something of that name that the listing does not show: a link to nowhere, or
            // an entry made since.
            return LinkOr(parent, hostName, ErrorFromErrno(errno));
        }
        detail::NoteCreated(parent.hostPath_, hostName, true);
        return errNone;
    }

    // Carries only the three fields that Hold reads from a Target; the others keep their defaults,
    // so the result does not serve as a resolved path.
    static Target Where(const Directory& directory) {
        Target where;
        where.drive = directory.drive_;
        where.diskRoot = directory.diskRoot_;
        where.capacity = directory.capacity_;
        return where;
    }

    static Error Open(std::string_view path, Directory& directory) {
        return detail::WithCriticalRetry(false, [&](char& drive) {
            Target target;
            if (Error err = detail::Resolve(path, Intent::Read, target, drive)) return err;
            if (!target.exists || !target.isDirectory) return errPathNotFound;
            // Unlike OpenBelow, this open has no O_NOFOLLOW: the starting directory may itself be
            // reached by a link, and the refusal of links applies to the names below it.
            const int fd = open(target.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return ErrorFromErrno(errno);
            std::string dosPath = target.dosPath;
            // A root such as "C:\" already ends in a backslash; "C:\HOME" gets one, which is the
            // form that OpenBelow and Make append names to.
            if (dosPath.back() != '\\') dosPath += '\\';
            return Hold(fd, std::move(dosPath), target.hostPath, target, directory);
        });
    }

    static Error Enter(const Directory& parent, std::string_view name, bool create,
                       Directory& directory) {
        return detail::WithCriticalRetry(create, [&](char& drive) {
            // There is no Resolve here to be given the drive, so it is set before the first step
            // that can fail. The other calls on a held directory do the same.
            drive = parent.drive_;
            const detail::OneWalk walk;
            std::string dosName;
            HostEntry entry;
            Error err = LookUp(parent, name, dosName, entry);
            // Writability is checked only when something must really be made, so entering an
            // existing directory with create set does not need a writable drive.
            if (err == errFileNotFound && create) {
                if (Error writable = detail::CheckWritable(parent.drive_)) return writable;
                if (Error made = Make(parent, dosName)) return made;
                // Looked up again because OpenBelow needs the host name and kind from an entry,
                // and the first lookup left none.
                err = LookUp(parent, name, dosName, entry);
            }
            // To the caller this is a missing part of a path, hence the path error in place of the
            // file error.
            if (err == errFileNotFound) return errPathNotFound;
            if (err) return err;
            if (!entry.isDirectory) return LinkOr(parent, entry.hostName, errPathNotFound);
            return OpenBelow(parent, dosName, entry.hostName, directory);
        });
    }

    static Error CreateNew(const Directory& directory, std::string_view name, File& file) {
        return detail::WithCriticalRetry(true, [&](char& drive) {
            drive = directory.drive_;
            if (Error err = detail::CheckWritable(directory.drive_)) return err;
            std::string dosName;
            HostEntry entry;
            const Error found = LookUp(directory, name, dosName, entry);
            // The lookup compares DOS names, which O_EXCL below cannot: a host file "report.txt"
            // may already stand for REPORT.TXT without clashing with a new host name in upper
            // case. Directories count as existing too.
            if (found == errNone) return errFileExists;
            if (found != errFileNotFound) return found;
            const std::string hostName = detail::NewHostName(dosName);
            // O_EXCL catches an entry made since the lookup, a link included. The file starts
            // readable and writable by its owner alone; TakeModeOf can give it another file's mode
            // later.
            const int fd = openat(directory.fd_, hostName.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) return ErrorFromErrno(errno);
            FileAccess::AdoptNew(fd, Where(directory), file);
            detail::NoteCreated(directory.hostPath_, hostName, false);
            return errNone;
        });
    }

    static Error Rename(const Directory& directory, std::string_view from, std::string_view to) {
        return detail::WithCriticalRetry(true, [&](char& drive) {
            drive = directory.drive_;
            if (Error err = detail::CheckWritable(directory.drive_)) return err;
            const detail::OneWalk walk;
            std::string fromName, toName;
            HostEntry source, target;
            if (Error err = LookUp(directory, from, fromName, source)) return err;
            if (source.isDirectory) return errAccessDenied;
            const Error found = LookUp(directory, to, toName, target);
            if (found != errNone && found != errFileNotFound) return found;
            if (found == errNone && target.isDirectory) return errAccessDenied;
            // An existing target keeps its own host name, so renameat replaces that file in one
            // step. With a fresh name, "save.dat" could stay beside a new "SAVE.DAT", two host
            // files for one DOS name.
            const std::string hostName =
                found == errNone ? target.hostName : detail::NewHostName(toName);
            if (renameat(directory.fd_, source.hostName.c_str(), directory.fd_, hostName.c_str()) !=
                0)
                return ErrorFromErrno(errno);
            detail::NoteRenamed(directory.hostPath_, source.hostName, directory.hostPath_, hostName,
                                false);
            return errNone;
        });
    }

    static Error Open(const Directory& directory, std::string_view name, Access access,
                      File& file) {
        const bool writing = access != Access::Read;
        return detail::WithCriticalRetry(writing, [&](char& drive) {
            drive = directory.drive_;
            if (writing) {
                if (Error err = detail::CheckWritable(directory.drive_)) return err;
            }
            std::string dosName;
            HostEntry entry;
            if (Error err = LookUp(directory, name, dosName, entry)) return err;
            if (entry.isDirectory) return LinkOr(directory, entry.hostName, errAccessDenied);
            const int flags = access == Access::Read    ? O_RDONLY
                              : access == Access::Write ? O_WRONLY
                                                        : O_RDWR;
            // O_NONBLOCK keeps the open from waiting on a pipe with no partner at the other end.
            // There is no O_TRUNC, so opening for writing keeps the contents.
            const int fd = openat(directory.fd_, entry.hostName.c_str(),
                                  flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return LinkOr(directory, entry.hostName, ErrorFromErrno(errno));
            struct stat st;
            // The mode is taken from the open descriptor, so it is that of the file opened. The
            // check is needed for users whom the host lets write despite the permission bits, such
            // as root.
            if (writing && fstat(fd, &st) == 0 && detail::IsReadOnlyMode(st.st_mode)) {
                close(fd);
                return errAccessDenied;
            }
            return FileAccess::Adopt(fd, Where(directory), false, file);
        });
    }

    static Error Erase(const Directory& directory, std::string_view name) {
        return detail::WithCriticalRetry(true, [&](char& drive) {
            drive = directory.drive_;
            if (Error err = detail::CheckWritable(directory.drive_)) return err;
            std::string dosName;
            HostEntry entry;
            if (Error err = LookUp(directory, name, dosName, entry)) return err;
            struct stat st;
            // Asks about the entry itself: a link is neither directory nor regular file here, so
            // unlinkat removes the link and leaves its target alone.
            if (fstatat(directory.fd_, entry.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return ErrorFromErrno(errno);
            if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && detail::IsReadOnlyMode(st.st_mode)))
                return errAccessDenied;
            if (unlinkat(directory.fd_, entry.hostName.c_str(), 0) != 0)
                return ErrorFromErrno(errno);
            detail::NoteDeleted(directory.hostPath_, entry.hostName);
            return errNone;
        });
    }
};

Directory::~Directory() {
    if (fd_ >= 0) close(fd_);
}

// The assignment looks at fd_ before setting it, so this relies on fd_ having a negative default;
// otherwise it would close a descriptor that is not its own.
Directory::Directory(Directory&& other) noexcept { *this = std::move(other); }

Directory& Directory::operator=(Directory&& other) noexcept {
    // Moving an object onto itself would close the descriptor it is about to keep. The exchange
    // leaves other with -1, so its destructor closes nothing.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        device_ = other.device_;
        inode_ = other.inode_;
        path_ = std::move(other.path_);
        hostPath_ = std::move(other.hostPath_);
        drive_ = other.drive_;
        diskRoot_ = std::move(other.diskRoot_);
        capacity_ = other.capacity_;
    }
    return *this;
}

Error OpenDirectory(std::string_view path, Directory& directory) {
    return DirectoryAccess::Open(path, directory);
}

Error EnterDirectory(const Directory& parent, std::string_view name, bool create,
                     Directory& directory) {
    if (!parent.IsOpen()) return errInvalidHandle;
    return DirectoryAccess::Enter(parent, name, create, directory);
}

// False also covers a closed directory, a name that is no DOS name and a failed lookup, so it does
// not prove that the name is free.
bool FileExistsIn(const Directory& directory, std::string_view name) {
    std::string dosName;
    HostEntry entry;
    return directory.IsOpen() &&
           DirectoryAccess::LookUp(directory, name, dosName, entry) == errNone &&
           !entry.isDirectory;
}

Error CreateNewIn(const Directory& directory, std::string_view name, File& file) {
    if (!directory.IsOpen()) return errInvalidHandle;
    return DirectoryAccess::CreateNew(directory, name, file);
}

Error OpenIn(const Directory& directory, std::string_view name, Access access, File& file) {
    if (!directory.IsOpen()) return errInvalidHandle;
    return DirectoryAccess::Open(directory, name, access, file);
}

Error RenameIn(const Directory& directory, std::string_view from, std::string_view to) {
    if (!directory.IsOpen()) return errInvalidHandle;
    return DirectoryAccess::Rename(directory, from, to);
}

Error EraseIn(const Directory& directory, std::string_view name) {
    if (!directory.IsOpen()) return errInvalidHandle;
    return DirectoryAccess::Erase(directory, name);
}

Error File::TakeModeOf(const Directory& directory, std::string_view name) {
    if (!directory.IsOpen()) return errInvalidHandle;
    std::string dosName;
    HostEntry entry;
    const Error found = DirectoryAccess::LookUp(directory, name, dosName, entry);
    // With no such file there is no mode to take, which counts as success: a first save, with no
    // earlier version, keeps the mode the file was created with.
    if (found == errFileNotFound) return errNone;
    if (found) return found;
    return TakeModeFrom(directory.fd_, entry.hostName);
}

}  // namespace dos
