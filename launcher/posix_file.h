// Small RAII and loop helpers over POSIX descriptors for the launcher's host-side file work.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace launcher {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (a delayed write error shows there).
    bool Close();

private:
    int fd_;
};

// Reads exactly `size` bytes at `offset`; false on an error or an early end of file.
bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset);
// Writes exactly `size` bytes at `offset`.
bool WriteAt(int fd, const void* buffer, std::size_t size, off_t offset);

}  // namespace launcher
