// The launcher's disk commands, on the machine state of the work directory, for a user in
// another terminal (or a script) while the programs run: put a disk into a removable drive,
// as Ctrl-F4 does inside the programs, and list the disks of the removable drives.
#pragma once

#include <optional>
#include <string>

namespace launcher {

// Puts disk `disk` (0: the next one) into removable drive `letter` (0: the one used last).
// On success `report` names the drive and its disk ("A: Diskette 2"); else the error text.
std::optional<std::string> ChangeDisk(const std::string& workDir, char letter, int disk,
                                      std::string& report);

// Each removable drive with the disk in it, then each of its disks with the files and
// directories on it (DOS names and sizes), one a line:
//   A: Diskette 2 im Laufwerk
//     Diskette 1
//       DATEN.HBX         1456128
//     Diskette 2 (im Laufwerk)
//       SUB          <DIR>
std::string ListDisks(const std::string& workDir);

}  // namespace launcher
