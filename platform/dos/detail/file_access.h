// How the layer's opening calls make a File of a host descriptor.
#pragma once

#include <sys/types.h>

#include "platform/dos/detail/resolve.h"
#include "platform/dos/files.h"

namespace dos {

struct FileAccess {
    // Makes `file` the handle of `fd` (opened non-blocking) on the drive and disk of `where`,
    // once fd is a regular file DOS can open; else closes fd and says why. `created`: fd made
    // the file (which is then private until closed).
    static Error Adopt(int fd, const detail::Target& where, bool created, File& file);
    // The same for a file fd has just made (O_CREAT | O_EXCL, which opens nothing else): an
    // empty regular file, with no stored attribute bits.
    static void AdoptNew(int fd, const detail::Target& where, File& file);

private:
    // What both hand over: fd, the drive and disk, and whether fd made the file.
    static void Take(int fd, const detail::Target& where, bool created, File& file);
};

namespace detail {

// The host mode a file made anew gets once written: 0666 less the process's umask.
mode_t NewFileMode();

}  // namespace detail
}  // namespace dos
