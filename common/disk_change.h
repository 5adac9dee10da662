// Ctrl-F4 on the DOS machine: the console's disk prompt over the removable drive that the
// disk keys act on (the one used last), its disks numbered as the DOS layer keeps them.
#pragma once

#include "platform/console/console.h"

namespace common {

// The hook the programs set for the disk prompt (console::SetDiskChangeHook).
console::DiskChangeHook MachineDiskChange();

}  // namespace common
