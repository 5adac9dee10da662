// DOS attribute bits on a host file: write permission, leading dot, extended attribute.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos/errors.h"

namespace dos::detail {

std::uint8_t AttributesOf(const std::string& hostPath, const struct stat& st);
Error StoreAttributes(const std::string& hostPath, std::uint8_t attributes);
// The same on an open file, whose name has no leading dot.
Error StoreAttributes(int fd, std::uint8_t attributes);
// A written file gets its archive bit back (DOS sets it on every write).
void MarkWritten(int fd);
void ClearStoredBits(int fd);  // a file created anew has the default bits

inline bool IsReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

}  // namespace dos::detail
