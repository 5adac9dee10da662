// The machine state: current drive, current directory per drive, the disk in each removable
// drive, the removable drive used last. In the HBX_MACHINE file when there is one (read
// afresh by every call, so that programs run one after another share it), else in the process.
#pragma once

#include <map>
#include <string>

#include "platform/dos/errors.h"

namespace dos::detail {

struct MachineState {
    char drive = 'C';
    std::map<char, std::string> directories;  // "\HOME\USER" form, no drive; missing: "\"
    std::map<char, int> disks;                // missing: disk 1
    char lastRemovable = 0;

    std::string DirectoryOf(char letter) const;
    int DiskOf(char letter) const;
};

MachineState LoadState();
Error StoreState(const MachineState& state);
void ForgetState();

}  // namespace dos::detail
