// Drives, disks, the machine state and the mapping of DOS paths onto the host.
//
// The drive table maps letters to host directories (file format in the README):
//   C: /                                  a fixed drive
//   A: /home/u/.local/share/hyperbale/A removable capacity=1457664 [writeprotected]
// A removable drive holds one disk at a time: its disks are the numbered sub-directories
// 1, 2, ... of the drive's directory; an empty drive (or a missing disk directory) is "not
// ready". A disk is write-protected when the drive's line says so or when a file "N.protect"
// lies beside the disk directory N. Free space of a removable disk is its capacity less its
// files (in 512-byte clusters); a write that passes it comes back short.
//
// The machine state (current drive, current directory of each drive, the disk in each
// removable drive, the removable drive used last) belongs to the whole machine: with
// HBX_MACHINE it lives in that file, so programs run one after another see each other's
// changes.
//
// Names: a host name that is a valid 8.3 name shows in upper case; any other (too long,
// leading dot, invalid characters, a case clash) gets an alias NAME~N.EXT, assigned in the
// host's byte order of the directory's names so that every process derives the same alias.
// Lookup is case-insensitive. Paths (drive, directory, name) are at most 79 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/errors.h"

namespace dos {

inline constexpr std::uint32_t kFloppyCapacity = 1457664;
inline constexpr std::size_t kMaxPath = 79;     // a full DOS path, drive included
inline constexpr std::size_t kMaxDirPath = 66;  // a full directory path, "C:\..." without "\"

struct Drive {
    char letter = 0;
    std::string hostDir;  // the drive's directory (for a removable drive: of the disks)
    bool removable = false;
    std::uint32_t capacity = 0;   // removable drives
    bool writeProtected = false;  // the whole drive
};
std::vector<Drive> Drives();  // in letter order
bool DriveExists(char letter);

// ---- Current drive and directory ----------------------------------------------------------
char CurrentDrive();                 // 'A'..'Z'
Error SetCurrentDrive(char letter);  // errInvalidDrive
// The current directory of a drive as a full path, "C:\HOME\USER" (drive 0: the current one).
Error GetCurrentDirectory(char drive, std::string& path);
// Changes the current directory of the path's drive; a path with a drive letter also makes
// that drive the current one.
Error ChangeDirectory(std::string_view path);

// ---- Disks --------------------------------------------------------------------------------
inline constexpr int kMaxDisk = 999;  // disk numbers run from 1 to here

// The removable drive the disk keys act on: the one used last, else the first removable
// drive of the table; 0 when there is none.
char DiskChangeDrive();
// Puts disk `disk` (1 to kMaxDisk) into a removable drive; a disk directory that does not
// exist yet is created, a fresh blank disk. Without a number the next disk goes in (number
// + 1, disk 1 after kMaxDisk and in an empty drive), and without a drive the one of
// DiskChangeDrive. This is
// the disk prompt of Ctrl-F4 and the launcher's disk command.
Error ChangeDisk();
Error ChangeDisk(char letter);
Error ChangeDisk(char letter, int disk);
Error InsertDisk(char letter, int disk);  // 0 = take the disk out; the directory is not made
int CurrentDisk(char letter);             // 0 = none; fixed drives 0
// The disks a removable drive holds (its disk directories), in number order.
std::vector<int> DisksOf(char letter);

// Free bytes of drive number (0 = current, 1 = A:, 3 = C:), at most 2^31 - 1; -1 for an
// invalid drive or one that cannot report. A fixed drive reports the host file system of its
// current directory; DiskFreeAt that of the file system holding a path (or its parent).
std::int32_t DiskFree(std::uint8_t driveNumber);
std::int32_t DiskFreeAt(std::string_view path);

// ---- Paths --------------------------------------------------------------------------------
// A DOS path made full, as DOS expands it: drive, current directory, "." and ".." resolved,
// upper case. No access to the disk. errPathNotFound when it passes 79 characters.
Error ExpandPath(std::string_view path, std::string& full);
// The host path of a DOS path. Existing components map through their DOS names (aliases
// included); a missing last component becomes its upper-case DOS name.
Error DosToHostPath(std::string_view path, std::string& host);
// The DOS path of an existing host file or directory (the launcher's start directory).
Error HostToDosPath(std::string_view host, std::string& path);

// The DOS name (8.3 or alias) a host entry of a host directory shows under.
Error DosNameOf(std::string_view hostDir, std::string_view hostName, std::string& dosName);

// Writes the machine state now (the launcher creates the file this way).
Error SaveMachineState();

}  // namespace dos
