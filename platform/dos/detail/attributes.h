// DOS attribute bits on a host file: write permission, leading dot, extended attribute.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos/errors.h"

namespace dos::detail {

std::uint8_t AttributesOf(const std::string& hostPath, const struct stat& st);
Error StoreAttributes(const std::string& hostPath, std::uint8_t attributes);
// The same on an open regular file, whose name has no leading dot, in two steps: the
// permissions `mode` becomes under the attributes, and the bits stored beside them. A file
// known to hold no stored bits (`noneStored`) needs nothing removed.
mode_t ModeWithAttributes(mode_t mode, std::uint8_t attributes);
Error StoreAttributeBits(int fd, std::uint8_t attributes, bool noneStored);
// A written file gets its archive bit back (DOS sets it on every write).
void MarkWritten(int fd);
void ClearStoredBits(int fd);  // a file created anew has the default bits
// Counts the layer's stores of attributes by path, so that a file made anew can tell whether
// it may hold stored bits by now.
unsigned StoresByPath();

inline bool IsReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

}  // namespace dos::detail
