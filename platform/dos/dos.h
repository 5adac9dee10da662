// The DOS machine of the Hyperbale programs, provided on Linux.
//
// The programs were written against DOS: handles, 8.3 upper-case names, drive letters, a
// current drive and directory shared by the whole machine, error numbers, the critical-error
// interrupt and a 640 KB memory budget. This layer gives them exactly that on a Linux host:
//   errors.h   DOS error codes (from errno) and the critical-error hook (retry or abort)
//   files.h    files by handle, attributes, packed dates, delete, rename, directories
//   find.h     find first / find next with DOS wildcards and attribute filter
//   drives.h   drive table, removable drives with numbered disks, current drive and
//              directory (the machine state), path mapping DOS <-> host, free space
//   process.h  arguments, own path, system date, memory budget, re-reading the settings
// Every call returns a DOS error code (0 = success); nothing throws.
//
// Settings (environment, read at first use and again by ReloadConfiguration):
//   HBX_DRIVES   drive-table file; unset: hyperbale/drives in the configuration directory
//                when present, else C: = "/" and removable A:, B: in hyperbale/A and
//                hyperbale/B of the data directory (the XDG base directories)
//   HBX_MACHINE  machine-state file (current drive, directories, disks); unset: the state
//                lives in the process, starting from the host's current directory
//   HBX_MEMORY   memory budget in bytes (default 573440, what DOS leaves a program)
//   HBX_NEW_NAMES  "lower": files and directories the programs create get lower-case host
//                names (hbxcli's way); unset: upper case, as DOS writes them
#pragma once

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/process.h"
