// Files by handle: create, open, read, write, seek, close.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/dos/detail/attributes.h"
#include "platform/dos/detail/critical.h"
#include "platform/dos/detail/faults.h"
#include "platform/dos/detail/file_access.h"
#include "platform/dos/detail/listing.h"
#include "platform/dos/detail/resolve.h"
#include "platform/dos/files.h"

namespace dos {

using detail::Intent;
using detail::Target;

namespace {

constexpr std::int64_t kMaxFileSize = 0x7FFFFFFF;  // DOS sizes and positions are signed 32-bit

// Errors of a write that DOS reports as a short count: the disk is full.
bool IsDiskFull(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

Error SetHostTime(int fd, std::int64_t hostTime) {
    const timespec times[2] = {{0, UTIME_OMIT}, {hostTime, 0}};
    return futimens(fd, times) == 0 ? errNone : ErrorFromErrno(errno);
}

// The end a file on a removable disk may grow to: what its clusters and the disk's free
// clusters hold.
std::int64_t CapacityEnd(const std::string& diskRoot, std::uint32_t capacity, std::int64_t size) {
    const std::uint64_t used = detail::DiskUsed(diskRoot);
    const std::uint64_t freeClusters = used >= capacity ? 0 : (capacity - used) / detail::kCluster;
    const std::uint64_t ownClusters = (size + detail::kCluster - 1) / detail::kCluster;
    return static_cast<std::int64_t>((ownClusters + freeClusters) * detail::kCluster);
}

// A regular file of a size DOS can address, or why not.
Error CheckOpenable(const struct stat& st) {
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) return errAccessDenied;
    if (st.st_size > kMaxFileSize) return errAccessDenied;
    return errNone;
}

}  // namespace

Error FileAccess::Adopt(int fd, const detail::Target& where, bool created, File& file) {
    struct stat st;
    Error err = fstat(fd, &st) == 0 ? CheckOpenable(st) : ErrorFromErrno(errno);
    if (err == errNone && fcntl(fd, F_SETFL, 0) != 0) err = ErrorFromErrno(errno);
    if (err) {
        close(fd);
        return err;
    }
    Take(fd, where, created, file);
    return errNone;
}

void FileAccess::AdoptNew(int fd, const detail::Target& where, File& file) {
    Take(fd, where, true, file);
}

void FileAccess::Take(int fd, const detail::Target& where, bool created, File& file) {
    file.Close();
    file.fd_ = fd;
    file.drive_ = where.drive;
    file.capacity_ = where.capacity;
    file.diskRoot_ = where.capacity ? where.diskRoot : std::string();
    file.created_ = created;
    file.storesMark_ = detail::StoresByPath();
}

mode_t detail::NewFileMode() {
    static const mode_t mode = [] {
        // The umask read without changing it, which another thread could notice.
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned umaskValue = 0;
            bool found = false;
            while (!found && std::fgets(line, sizeof line, status))
                found = std::sscanf(line, "Umask: %o", &umaskValue) == 1;
            std::fclose(status);
            if (found) return static_cast<mode_t>(0666 & ~umaskValue);
        }
        const mode_t mask = umask(022);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

namespace {

// Opens the entry of `target`; a file made anew (O_EXCL) is private until its handle is closed.
// An existing one is opened non-blocking, so that a FIFO put in place since the look-up cannot
// hang the open.
Error OpenHost(const Target& target, int flags, File& file) {
    if (flags & O_EXCL) {
        const int fd = open(target.hostPath.c_str(), flags | O_CLOEXEC, 0600);
        if (fd < 0) return ErrorFromErrno(errno);
        FileAccess::AdoptNew(fd, target, file);
        return errNone;
    }
    const int fd = open(target.hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return ErrorFromErrno(errno);
    if (Error err = FileAccess::Adopt(fd, target, false, file)) return err;
    if (flags & O_CREAT) detail::ClearStoredBits(fd);  // a file made anew has the default bits
    return errNone;
}

// Create, CreateNew: a new or truncated file named by its DOS name. One that was not there at
// the look-up is made exclusively, so that a link put in its place is never followed.
Error CreateFile(std::string_view path, bool exclusive, File& file) {
    return detail::WithCriticalRetry(true, [&](char& drive) {
        Target target;
        if (Error err = detail::Resolve(path, Intent::Write, target, drive)) return err;
        if (target.dosPath.size() <= 3) return errPathNotFound;
        if (target.exists) {
            if (exclusive) return errFileExists;
            struct stat st;
            if (stat(target.hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
            if (Error err = CheckOpenable(st)) return err;
            if (detail::IsReadOnlyMode(st.st_mode)) return errAccessDenied;
        }
        const int flags = O_RDWR | O_CREAT | (target.exists ? O_TRUNC : O_EXCL);
        if (Error err = OpenHost(target, flags, file)) {
            // What DOS does not see stands there: a link to nowhere, a FIFO, a device.
            return err == errFileExists && !exclusive ? errAccessDenied : err;
        }
        if (!target.exists) detail::NoteCreated(target.hostDir, target.hostName, false);
        return errNone;
    });
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        drive_ = other.drive_;
        diskRoot_ = std::move(other.diskRoot_);
        capacity_ = other.capacity_;
        written_ = std::exchange(other.written_, false);
        timeSet_ = std::exchange(other.timeSet_, false);
        timeHeld_ = std::exchange(other.timeHeld_, false);
        time_ = other.time_;
        hostTime_ = other.hostTime_;
        created_ = std::exchange(other.created_, false);
        storesMark_ = other.storesMark_;
        modeTaken_ = std::exchange(other.modeTaken_, false);
        mode_ = other.mode_;
        executable_ = std::exchange(other.executable_, false);
        attributesSet_ = std::exchange(other.attributesSet_, false);
        attributes_ = other.attributes_;
        committedAhead_ = std::exchange(other.committedAhead_, false);
        aheadErrno_ = std::exchange(other.aheadErrno_, 0);
    }
    return *this;
}

// The permissions are given in one step: the read-only attribute takes its write bits from the
// final mode. Attributes set replace whatever the file had stored, so a write's archive bit
// matters only without them; a file this handle made holds no stored bits unless the layer
// stored some by its path since.
Error File::Close() {
    if (fd_ < 0) return errInvalidHandle;
    Error err = errNone;
    const bool noneStored = created_ && storesMark_ == detail::StoresByPath();
    if (written_ && !attributesSet_ && !noneStored) detail::MarkWritten(fd_);
    mode_t mode = 0;  // the permissions to give; 0: none
    if (created_ || modeTaken_ || executable_) {
        mode = modeTaken_ ? mode_ : detail::NewFileMode();
        struct stat st;
        if (!created_ && !modeTaken_) mode = fstat(fd_, &st) == 0 ? st.st_mode & 0777 : 0;
        if (executable_) mode |= (mode & 0444) >> 2;
    }
    if (attributesSet_) {
        mode_t now = mode;
        struct stat st;
        if (now == 0) {
            if (fstat(fd_, &st) == 0) {
                now = st.st_mode & 07777;
            } else {
                err = ErrorFromErrno(errno);
            }
        }
        if (err == errNone && (mode != 0 || detail::ModeWithAttributes(now, attributes_) != now))
            mode = detail::ModeWithAttributes(now, attributes_);
    }
    if (mode != 0 && err == errNone && fchmod(fd_, mode) != 0) err = ErrorFromErrno(errno);
    if (attributesSet_ && err == errNone)
        err = detail::StoreAttributeBits(fd_, attributes_, noneStored);
    if (timeSet_ && !timeHeld_ && err == errNone) err = SetHostTime(fd_, hostTime_);
    if (close(fd_) != 0 && err == errNone) err = ErrorFromErrno(errno);
    fd_ = -1;
    written_ = timeSet_ = created_ = modeTaken_ = executable_ = attributesSet_ = false;
    committedAhead_ = false;
    aheadErrno_ = 0;
    return err;
}

Error File::Read(void* buffer, std::uint32_t count, std::uint32_t& done) {
    done = 0;
    if (fd_ < 0) return errInvalidHandle;
    return detail::WithCriticalRetry(false, [&](char& drive) {
        drive = drive_;
        if (detail::FailsNow(FaultPoint::Read)) return ErrorFromErrno(EIO);
        while (done < count) {
            const ssize_t n = read(fd_, static_cast<char*>(buffer) + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return ErrorFromErrno(errno);
            if (n == 0) break;
            done += static_cast<std::uint32_t>(n);
        }
        return errNone;
    });
}

Error File::Write(const void* buffer, std::uint32_t count, std::uint32_t& done) {
    done = 0;
    if (fd_ < 0) return errInvalidHandle;
    return detail::WithCriticalRetry(true, [&](char& drive) {
        drive = drive_;
        const off_t position = lseek(fd_, 0, SEEK_CUR);
        if (position < 0) return ErrorFromErrno(errno);
        std::int64_t end = kMaxFileSize;
        if (capacity_) {
            struct stat st;
            if (fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
            end = std::min(end, CapacityEnd(diskRoot_, capacity_, st.st_size));
        }
        // A retry after a critical error goes on from where the write stopped.
        const std::int64_t room = std::max<std::int64_t>(0, end - position);
        std::uint32_t wanted =
            done + static_cast<std::uint32_t>(std::min<std::int64_t>(count - done, room));
        if (detail::FailsNow(FaultPoint::Write)) wanted = done + (wanted - done) / 2;
        if (done < wanted) timeHeld_ = false;  // the write gives the file a time of its own
        while (done < wanted) {
            const ssize_t n = write(fd_, static_cast<const char*>(buffer) + done, wanted - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && IsDiskFull(errno)) break;
            if (n < 0) return ErrorFromErrno(errno);
            done += static_cast<std::uint32_t>(n);
            written_ = true;
            committedAhead_ = false;
        }
        return errNone;
    });
}

Error File::Seek(std::int64_t offset, SeekFrom from, std::uint32_t& position) {
    if (fd_ < 0) return errInvalidHandle;
    std::int64_t base = 0;
    if (from == SeekFrom::Current) {
        const off_t current = lseek(fd_, 0, SEEK_CUR);
        if (current < 0) return ErrorFromErrno(errno);
        base = current;
    } else if (from == SeekFrom::End) {
        struct stat st;
        if (fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
        base = st.st_size;
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > kMaxFileSize) return errInvalidFunction;
    if (lseek(fd_, target, SEEK_SET) < 0) return ErrorFromErrno(errno);
    position = static_cast<std::uint32_t>(target);
    return errNone;
}

Error File::Position(std::uint32_t& position) const {
    if (fd_ < 0) return errInvalidHandle;
    const off_t current = lseek(fd_, 0, SEEK_CUR);
    if (current < 0) return ErrorFromErrno(errno);
    position = static_cast<std::uint32_t>(std::min<std::int64_t>(current, kMaxFileSize));
    return errNone;
}

Error File::Size(std::uint32_t& size) const {
    if (fd_ < 0) return errInvalidHandle;
    struct stat st;
    if (fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
    size = static_cast<std::uint32_t>(std::min<std::int64_t>(st.st_size, kMaxFileSize));
    return errNone;
}

Error File::Truncate() {
    if (fd_ < 0) return errInvalidHandle;
    timeHeld_ = false;
    const off_t current = lseek(fd_, 0, SEEK_CUR);
    if (current < 0 || ftruncate(fd_, current) != 0) return ErrorFromErrno(errno);
    written_ = true;
    committedAhead_ = false;
    return errNone;
}

void File::Reserve(std::uint32_t bytes) {
    if (fd_ >= 0 && capacity_ == 0 && bytes > 0) fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, bytes);
}

Error File::Commit() {
    if (fd_ < 0) return errInvalidHandle;
    return detail::WithCriticalRetry(true, [&](char& drive) {
        drive = drive_;
        if (detail::FailsNow(FaultPoint::Commit)) return ErrorFromErrno(EIO);
        if (const int ahead = std::exchange(aheadErrno_, 0)) return ErrorFromErrno(ahead);
        if (committedAhead_) return errNone;
        return fsync(fd_) == 0 ? errNone : ErrorFromErrno(errno);
    });
}

void File::StartCommit() {
    if (fd_ >= 0) sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void File::CommitAhead() {
    if (fd_ < 0) return;
    committedAhead_ = fsync(fd_) == 0;
    if (!committedAhead_) aheadErrno_ = errno;
}

bool File::TryLock() { return fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0; }

Error File::GetTime(std::uint32_t& packed) const {
    if (fd_ < 0) return errInvalidHandle;
    if (timeSet_) {
        packed = time_;
        return errNone;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
    packed = PackedFromUnixTime(st.st_mtim.tv_sec);
    return errNone;
}

Error File::SetTime(std::uint32_t packed) {
    if (fd_ < 0) return errInvalidHandle;
    time_ = packed;
    hostTime_ = UnixTimeFromPacked(packed);
    timeSet_ = true;
    const Error err = SetHostTime(fd_, hostTime_);
    timeHeld_ = err == errNone;
    return err;
}

void File::SetAttributes(std::uint8_t attributes) {
    attributes_ = attributes;
    attributesSet_ = true;
}

// The old file's owner where the host lets the process give it (a user who is no superuser may
// still give a group of its own); only its permissions, never set-id bits, for content that is
// not the old file's.
Error File::TakeModeFrom(int directoryFd, const std::string& hostName) {
    if (fd_ < 0) return errInvalidHandle;
    struct stat old, own;
    if (fstatat(directoryFd, hostName.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(old.st_mode) || fstat(fd_, &own) != 0) {
        return errNone;
    }
    if ((old.st_uid != own.st_uid || old.st_gid != own.st_gid) &&
        fchown(fd_, old.st_uid, old.st_gid) != 0 && old.st_gid != own.st_gid) {
        [[maybe_unused]] const int groupOnly = fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    mode_ = static_cast<std::uint16_t>(old.st_mode & 0777);
    modeTaken_ = true;
    return errNone;
}

Error File::TakeModeOf(std::string_view path) {
    if (fd_ < 0) return errInvalidHandle;
    return detail::WithCriticalRetry(false, [&](char& drive) {
        Target target;
        if (Error err = detail::Resolve(path, Intent::Read, target, drive)) return err;
        if (!target.exists || target.isDirectory) return errNone;
        return TakeModeFrom(AT_FDCWD, target.hostPath);
    });
}

Error Create(std::string_view path, File& file) { return CreateFile(path, false, file); }

Error CreateNew(std::string_view path, File& file) { return CreateFile(path, true, file); }

Error Open(std::string_view path, Access access, File& file) {
    const bool writing = access != Access::Read;
    return detail::WithCriticalRetry(writing, [&](char& drive) {
        Target target;
        if (Error err =
                detail::Resolve(path, writing ? Intent::Write : Intent::Read, target, drive))
            return err;
        if (!target.exists) return errFileNotFound;
        if (target.isDirectory) return errAccessDenied;
        // What is opened is checked on its descriptor; only the read-only bit of a file to
        // be written is asked first.
        if (writing) {
            struct stat st;
            if (stat(target.hostPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
            if (detail::IsReadOnlyMode(st.st_mode)) return errAccessDenied;
        }
        const int flags = access == Access::Read    ? O_RDONLY
                          : access == Access::Write ? O_WRONLY
                                                    : O_RDWR;
        return OpenHost(target, flags, file);
    });
}

}  // namespace dos
