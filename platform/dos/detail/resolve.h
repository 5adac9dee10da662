// From a DOS path to the host: expansion against the machine state, the drive's root (the
// disk in a removable drive), and the walk through the DOS names of each directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/detail/state.h"
#include "platform/dos/drives.h"

namespace dos::detail {

enum class Intent { Read, Write };

struct Target {
    char drive = 0;
    std::string dosPath;         // full: "C:\DIR\NAME.EXT", "C:\" for a root
    std::string hostPath;        // the entry, or where a new one goes (its DOS name)
    std::string hostDir;         // the directory that holds it (none for a root)
    std::string hostName;        // its name there
    std::string diskRoot;        // host directory of the drive's root (the disk)
    std::uint32_t capacity = 0;  // removable drives: the disk's capacity
    bool exists = false;
    bool isDirectory = false;
};

// Resolves a path whose parent directory must exist; the last component may be missing.
// Write intent on a write-protected disk gives errWriteProtected, an empty drive errNotReady.
// drive is set as soon as it is known (for the critical-error handler).
Error Resolve(std::string_view path, Intent intent, Target& target, char& drive);

Error Expand(const MachineState& state, std::string_view path, bool wildcardLast,
             std::string& full);
// The host directory of the drive's root, checked as Resolve checks it.
Error DriveRoot(const Drive& drive, const MachineState& state, Intent intent, std::string& root);
// Remembers a removable drive as the one used last (the drive the disk-change key serves).
void NoteRemovableUse(MachineState& state, const Drive& drive);
Error MakeDirectories(const std::string& hostDir);  // with its missing parents
// The host name a new entry of DOS name `dosName` gets: the name itself in UTF-8, its letters A
// to Z in lower case when the settings ask for it (a DOS name has no case of its own).
std::string NewHostName(std::string dosName);
// errWriteProtected when the disk in `letter` is write-protected now, errNotReady when the
// drive has none.
Error CheckWritable(char letter);
Error HostToDos(const MachineState& state, std::string_view host, std::string& dosPath);

// Bytes in use on a disk: files and directories in whole 512-byte clusters.
std::uint64_t DiskUsed(const std::string& diskRoot);
inline constexpr std::uint32_t kCluster = 512;

}  // namespace dos::detail
