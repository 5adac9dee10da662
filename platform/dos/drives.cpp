// Drives, disks, current drive and directory, free space, path mapping.
#include "platform/dos/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>

#include "platform/dos/detail/critical.h"
#include "platform/dos/detail/listing.h"
#include "platform/dos/detail/resolve.h"
#include "platform/dos/detail/settings.h"
#include "platform/dos/detail/state.h"

namespace dos {

using detail::LoadState;
using detail::MachineState;
using detail::StoreState;

namespace {

// Answers and changes what the machine knows of its drives by joining the drive table of the
// settings with the machine state. A change loads the state, edits that copy and stores it whole,
// so nothing takes effect before StoreState. Calls that must reach the host through a DOS path run
// Resolve inside WithCriticalRetry and may therefore run their body more than once. Letters from
// callers are put in upper case before the table is searched, as the table and the state are keyed
// that way.
constexpr std::uint64_t kMaxFree = 0x7FFFFFFF;

char Upper(char letter) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

const Drive* RemovableDrive(char letter) {
    const Drive* drive = detail::FindDrive(Upper(letter));
    return drive && drive->removable ? drive : nullptr;
}

}  // namespace

std::vector<Drive> Drives() { return detail::GetSettings().drives; }

bool DriveExists(char letter) { return detail::FindDrive(Upper(letter)) != nullptr; }

char CurrentDrive() { return LoadState().drive; }

Error SetCurrentDrive(char letter) {
    letter = Upper(letter);
    if (!DriveExists(letter)) return errInvalidDrive;
    MachineState state = LoadState();
    // Choosing the current drive again stores nothing, so it neither writes nor creates a state
    // file.
    if (state.drive == letter) return errNone;
    state.drive = letter;
    return StoreState(state);
}

Error GetCurrentDirectory(char drive, std::string& path) {
    const MachineState state = LoadState();
    // Drive 0 stands for the current drive. The check below covers that one as well, since a
    // stored state may name a drive the table no longer has.
    const char letter = drive ? Upper(drive) : state.drive;
    if (!DriveExists(letter)) return errInvalidDrive;
    path = std::string(1, letter) + ":" + state.DirectoryOf(letter);
    return errNone;
}

Error ChangeDirectory(std::string_view path) {
    return detail::WithCriticalRetry(false, [&](char& drive) {
        detail::Target target;
        if (Error err = detail::Resolve(path, detail::Intent::Read, target, drive)) return err;
        // The length limit applies to the full DOS path with its drive, the same limit the state
        // file's reader enforces.
        if (!target.exists || !target.isDirectory || target.dosPath.size() > kMaxDirPath)
            return errPathNotFound;
        MachineState state = LoadState();
        // The state keeps directories without the drive: "C:\HOME\USER" is stored under C as
        // "\HOME\USER".
        state.directories[target.drive] = target.dosPath.substr(2);
        // A path that names its drive also makes that drive current; one without a drive changes
        // only the directory.
        if (path.size() >= 2 && path[1] == ':') state.drive = target.drive;
        return StoreState(state);
    });
}

char DiskChangeDrive() {
    const char last = LoadState().lastRemovable;
    // The remembered drive counts only while the table still lists it as removable; otherwise the
    // first removable drive in the table is taken, and 0 says there is none.
    if (last && RemovableDrive(last)) return Upper(last);
    for (const Drive& drive : detail::GetSettings().drives)
        if (drive.removable) return drive.letter;
    return 0;
}

Error ChangeDisk() {
    const char letter = DiskChangeDrive();
    return letter ? ChangeDisk(letter) : errInvalidDrive;
}

Error ChangeDisk(char letter) {
    const Drive* drive = RemovableDrive(letter);
    if (!drive) return errInvalidDrive;
    // Goes on to the next number and wraps: disk 1 gives 2, disk kMaxDisk gives 1, and a stored 0
    // gives 1.
    return ChangeDisk(drive->letter, std::max(LoadState().DiskOf(drive->letter), 0) % kMaxDisk + 1);
}

Error ChangeDisk(char letter, int disk) {
    const Drive* drive = RemovableDrive(letter);
    if (!drive || disk < 1 || disk > kMaxDisk) return errInvalidDrive;
    // The disk's directory is made before the state changes, so a failure here leaves the old disk
    // in the drive.
    if (Error err = detail::MakeDirectories(detail::JoinHost(drive->hostDir, std::to_string(disk))))
        return err;
    return InsertDisk(drive->letter, disk);
}

Error InsertDisk(char letter, int disk) {
    const Drive* drive = RemovableDrive(letter);
    // Disk 0 is accepted here, though ChangeDisk refuses it, and no directory is made or looked
    // for. There is also no upper limit.
    if (!drive || disk < 0) return errInvalidDrive;
    MachineState state = LoadState();
    state.disks[drive->letter] = disk;
    state.directories.erase(drive->letter);  // a new disk is entered at its root
    state.lastRemovable = drive->letter;
    return StoreState(state);
}

int CurrentDisk(char letter) {
    const Drive* drive = RemovableDrive(letter);
    return drive ? LoadState().DiskOf(drive->letter) : 0;
}

std::vector<int> DisksOf(char letter) {
    std::vector<int> disks;
    const Drive* drive = RemovableDrive(letter);
    if (!drive) return disks;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(drive->hostDir, error)) {
        const std::string name = entry.path().filename().string();
        int disk = 0;
        // A name counts only if its text is exactly the number: "12" passes, "12a" stops too
        // early, "012" starts with a zero, and "-1" is out of range.
        const auto [end, bad] = std::from_chars(name.data(), name.data() + name.size(), disk);
        const bool number = bad == std::errc() && end == name.data() + name.size() &&
                            name[0] != '0' && disk >= 1 && disk <= kMaxDisk;
        if (number && entry.is_directory(error)) disks.push_back(disk);
    }
    // Directory iteration gives no particular order, so the numbers are sorted here.
    std::sort(disks.begin(), disks.end());
    return disks;
}

namespace {

// Free bytes where a path lives: what is left of a removable disk's capacity, else what the
// host file system holding the path has.
Error FreeBytesAt(std::string_view path, std::uint64_t& free) {
    return detail::WithCriticalRetry(false, [&](char& drive) {
        detail::Target target;
        if (Error err = detail::Resolve(path, detail::Intent::Read, target, drive)) return err;
        if (target.capacity) {
            const std::uint64_t used = detail::DiskUsed(target.diskRoot);
            // The contents may exceed the capacity, as the host does not enforce it; the unsigned
            // subtraction would then wrap to a huge figure.
            free = used >= target.capacity ? 0 : target.capacity - used;
            return errNone;
        }
        const std::string dir =
            target.exists ? target.hostPath : target.hostPath.substr(0, target.hostPath.rfind('/'));
        struct statvfs vfs;
        if (statvfs(dir.c_str(), &vfs) != 0) return ErrorFromErrno(errno);
        // f_bavail counts blocks of f_frsize bytes open to ordinary users. It is widened first so
        // that the product is computed in 64 bits.
        free = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        return errNone;
    });
}

std::int32_t Capped(std::uint64_t free) {
    // Caps at the largest 32-bit signed value: 5,000,000,000 free bytes are reported as
    // 2147483647. An uncapped figure could turn negative and be taken for the -1 of a failure.
    return static_cast<std::int32_t>(std::min(free, kMaxFree));
}

}  // namespace

std::int32_t DiskFree(std::uint8_t driveNumber) {
    // 0 is the current drive, 1 is A, 3 is C. Numbers above 26 give a meaningless letter, but the
    // next line rejects them before using it.
    const char letter =
        driveNumber == 0 ? CurrentDrive() : static_cast<char>('A' + driveNumber - 1);
    if (driveNumber > 26 || !DriveExists(letter)) return -1;
    // One drive may span several host file systems: the current directory's one counts.
    const std::string drive(1, letter);
    std::uint64_t free = 0;
    Error err = FreeBytesAt(drive + ":.", free);
    // The drive's current directory may be gone from the host; the root then answers for the
    // drive. Other errors are not tried again this way.
    if (err == errPathNotFound) err = FreeBytesAt(drive + ":\\", free);
    return err ? -1 : Capped(free);
}

std::int32_t DiskFreeAt(std::string_view path) {
    std::uint64_t free = 0;
    return FreeBytesAt(path, free) ? -1 : Capped(free);
}

Error ExpandPath(std::string_view path, std::string& full) {
    return detail::Expand(LoadState(), path, true, full);
}

Error DosToHostPath(std::string_view path, std::string& host) {
    return detail::WithCriticalRetry(false, [&](char& drive) {
        detail::Target target;
        if (Error err = detail::Resolve(path, detail::Intent::Read, target, drive)) return err;
        host = target.hostPath;
        return errNone;
    });
}

Error HostToDosPath(std::string_view host, std::string& path) {
    return detail::HostToDos(LoadState(), host, path);
}

Error DosNameOf(std::string_view hostDir, std::string_view hostName, std::string& dosName) {
    // Declared for the whole function because found points to an entry of the listing, which must
    // outlive the copy of its DOS name.
    std::shared_ptr<const detail::Listing> listing;
    if (Error err = detail::ListDirectory(std::string(hostDir), listing)) return err;
    const detail::HostEntry* found = listing->FindHost(hostName);
    if (!found) return errFileNotFound;
    dosName = found->dosName;
    return errNone;
}

// Not a plain no-op with a state file: if the file was missing or could not be parsed, LoadState
// gives the initial state, and this writes it out.
Error SaveMachineState() { return StoreState(LoadState()); }

}  // namespace dos
