/*
 * Builds a hook whose two functions ask the DOS layer for the drive on every call, so the hook
 * itself stores no drive.
 */
#include "common/disk_change.h"

#include "platform/dos/dos.h"

namespace common {

console::DiskChangeHook MachineDiskChange() {
    console::DiskChangeHook hook;
    hook.inDrive = [] {
        console::DiskInDrive now;
        now.drive = dos::DiskChangeDrive();
        now.disk = now.drive ? dos::CurrentDisk(now.drive) : 0;
        // Wraps round: 1 follows kMaxDisk, and also 0, the value used without a drive.
        now.nextDisk = now.disk % dos::kMaxDisk + 1;
        return now;
    };
    hook.insert = [](int disk) {
        const char drive = dos::DiskChangeDrive();
        const dos::Error error = disk == 0 ? dos::ChangeDisk(drive) : dos::ChangeDisk(drive, disk);
        return error == dos::errNone;
    };
    return hook;
}

}  // namespace common
