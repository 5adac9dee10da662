/*
 * Changes and lists the disks of removable drives from outside the running programs. Both commands
 * first point the DOS layer at the machine state of the given work directory, since the drives and
 * the disk in each are then asked from that layer. A change picks its drive among the removable
 * ones, checks the number and leaves the exchange to the DOS layer. The listing also reads the
 * host side, where a disk is the numbered subdirectory of its drive's host directory.
 */
#include "launcher/disk_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "launcher/machine_setup.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

std::vector<dos::Drive> RemovableDrives() {
    std::vector<dos::Drive> removable;
    for (const dos::Drive& drive : dos::Drives()) {
        if (drive.removable) removable.push_back(drive);
    }
    return removable;
}

// The lines of the names on one disk (its root), in the order of their DOS names.
std::string DiskContents(const std::string& diskDir) {
    // The DOS name is kept beside the finished line because the line holds it converted to UTF-8
    // and padded, while the sort goes by the DOS name itself.
    struct Shown {
        std::string dosName;
        std::string line;
    };
    std::vector<Shown> shown;
    std::error_code error;
    // With the error code, a directory that does not exist gives no entries instead of an
    // exception, so a disk without one yields an empty text.
    for (const fs::directory_entry& entry : fs::directory_iterator(diskDir, error)) {
        std::string dosName;
        if (dos::DosNameOf(diskDir, entry.path().filename().string(), dosName) != dos::errNone) {
            continue;  // a name the programs do not see either
        }
        const bool directory = entry.is_directory(error);
        const std::uintmax_t size = directory ? 0 : entry.file_size(error);
        char line[80];
        const std::string name = console::Cp437ToUtf8(dosName);
        if (directory) {
            std::snprintf(line, sizeof line, "    %-12s %9s\n", name.c_str(), "<DIR>");
        } else {
            std::snprintf(line, sizeof line, "    %-12s %9ju\n", name.c_str(), size);
        }
        shown.push_back({dosName, line});
    }
    std::sort(shown.begin(), shown.end(),
              [](const Shown& a, const Shown& b) { return a.dosName < b.dosName; });
    std::string text;
    for (const Shown& each : shown) text += each.line;
    return text;
}

}  // namespace

std::optional<std::string> ChangeDisk(const std::string& workDir, char letter, int disk,
                                      std::string& report) {
    UseMachineState(workDir);
    const std::vector<dos::Drive> removable = RemovableDrives();
    // Letter 0 takes the drive the DOS layer names for disk changes, which must be a removable one
    // too. A given letter is compared exactly, so callers pass it in the case the DOS layer uses.
    const auto wanted = std::find_if(removable.begin(), removable.end(), [&](const dos::Drive& d) {
        return letter == 0 ? d.letter == dos::DiskChangeDrive() : d.letter == letter;
    });
    if (wanted == removable.end()) {
        return letter ? std::string("kein Wechsellaufwerk ") + letter + ":"
                      : "kein Wechsellaufwerk";
    }
    // 0 passes this check because it asks for the next disk.
    if (disk < 0 || disk > dos::kMaxDisk) {
        return "keine Diskettennummer: " + std::to_string(disk) + " (1 bis " +
               std::to_string(dos::kMaxDisk) + ")";
    }
    const dos::Error error =
        disk == 0 ? dos::ChangeDisk(wanted->letter) : dos::ChangeDisk(wanted->letter, disk);
    if (error != dos::errNone) {
        return "Diskettenwechsel fehlgeschlagen (DOS-Fehler " + std::to_string(error) + ")";
    }
    // The number is read back from the drive, because after a request for disk 0 the caller does
    // not know which disk came next.
    report = std::string(1, wanted->letter) + ": Diskette " +
             std::to_string(dos::CurrentDisk(wanted->letter));
    return std::nullopt;
}

std::string ListDisks(const std::string& workDir) {
    UseMachineState(workDir);
    std::string text;
    for (const dos::Drive& drive : RemovableDrives()) {
        const int inDrive = dos::CurrentDisk(drive.letter);
        text += std::string(1, drive.letter) + ": " +
                (inDrive == 0 ? std::string("keine Diskette im Laufwerk")
                              : "Diskette " + std::to_string(inDrive) + " im Laufwerk") +
                "\n";
        // The disk in a drive of its own making may have no directory yet: it is blank.
        std::vector<int> disks = dos::DisksOf(drive.letter);
        // The search needs ascending numbers, and inserting at the upper bound keeps them so: with
        // disks 1 and 3 listed and 2 in the drive, 2 goes before the 3.
        if (inDrive != 0 && !std::binary_search(disks.begin(), disks.end(), inDrive)) {
            disks.insert(std::upper_bound(disks.begin(), disks.end(), inDrive), inDrive);
        }
        if (disks.empty()) text += "  keine Disketten\n";
        for (const int disk : disks) {
            const std::string number = std::to_string(disk);
            // A disk is protected along with its whole drive, or alone by a file beside its
            // directory: 2.protect for directory 2.
            const bool writeProtected =
                drive.writeProtected || fs::exists(fs::path(drive.hostDir) / (number + ".protect"));
            text += "  Diskette " + number + (disk == inDrive ? " (im Laufwerk)" : "") +
                    (writeProtected ? " (schreibgeschützt)" : "") + "\n";
            text += DiskContents((fs::path(drive.hostDir) / number).string());
        }
    }
    // A removable drive adds at least its heading, so an empty text means there is none.
    return text.empty() ? "kein Wechsellaufwerk\n" : text;
}

}  // namespace launcher
