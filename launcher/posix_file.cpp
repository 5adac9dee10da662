/*
 * Owns a descriptor and transfers whole blocks at given file positions, continuing after short
 * counts and interrupted calls.
 */
#include "launcher/posix_file.h"

#include <unistd.h>

#include <cerrno>

namespace launcher {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileDescriptor::Close() {
    // The member is cleared before the close, so the destructor cannot close the same number
    // again; a second call returns false.
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // If 60 of 100 bytes arrive, the next turn asks for 40 at offset + 60. On false the buffer may
    // be partly filled.
    while (done < size) {
        const ssize_t got =
            ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put =
            ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace launcher
