/*
 * Maps DOS paths to host paths and back. Resolve loads the machine state, lets Expand make the
 * path full and upper-case, asks DriveRoot for the host directory behind the drive, and then walks
 * down one component at a time, looking each DOS name up in the host directory reached so far.
 * HostToDos goes the opposite way: it picks the drive whose root lies deepest above the host path
 * and takes the DOS name of each step from the listings. Both take the drives from the settings
 * and a removable drive's current disk from the machine state.
 */
#include "platform/dos/detail/resolve.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/dos/detail/listing.h"
#include "platform/dos/detail/names.h"
#include "platform/dos/detail/settings.h"

namespace dos::detail {
namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        // Empty parts are dropped, so "\A\\B\" gives just A and B. An empty text gives no parts,
        // which Resolve and HostToDos treat as the root.
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string DiskDirectory(const Drive& drive, int disk) {
    return JoinHost(drive.hostDir, std::to_string(disk));
}

bool WriteProtected(const Drive& drive, int disk) {
    // Disk 2 is protected by a file "2.protect" beside its directory "2", so the mark is not part
    // of the disk's contents. It is looked for on each call, so adding or removing it takes effect
    // at once.
    return drive.writeProtected ||
           (drive.removable && Exists(DiskDirectory(drive, disk) + ".protect"));
}

}  // namespace

std::string NewHostName(std::string dosName) {
    if (GetSettings().lowerCaseNewNames) {
        // Only A to Z change, and accented letters keep their case. UpperDos folds a-z back, so
        // the entry is still found under its DOS name.
        for (char& c : dosName) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return HostNameOf(dosName);
}

Error CheckWritable(char letter) {
    const Drive* drive = FindDrive(letter);
    if (!drive) return errInvalidDrive;
    std::string root;
    // The call is made for its checks and root is dropped. Where createDisks is set, even this may
    // make a missing disk directory.
    return DriveRoot(*drive, LoadState(), Intent::Write, root);
}

Error MakeDirectories(const std::string& hostDir) {
    if (IsDirectory(hostDir)) return errNone;
    const auto slash = hostDir.rfind('/');
    // The recursion ends at an existing directory, at a path without a slash or at one directly
    // below "/".
    if (slash != std::string::npos && slash > 0)
        if (Error err = MakeDirectories(hostDir.substr(0, slash))) return err;
    // EEXIST counts as success, as another process may have made the directory since the check at
    // the top.
    return mkdir(hostDir.c_str(), 0777) == 0 || errno == EEXIST ? errNone : ErrorFromErrno(errno);
}

void NoteRemovableUse(MachineState& state, const Drive& drive) {
    // Resolve passes here for each path on a known drive, so the state is stored only when the
    // drive used last really changes.
    if (!drive.removable || state.lastRemovable == drive.letter) return;
    state.lastRemovable = drive.letter;
    StoreState(state);  // only a hint for the disk-change key; a failure costs nothing
}

Error Expand(const MachineState& state, std::string_view path, bool wildcardLast,
             std::string& full) {
    std::string text(path);
    for (char& c : text)
        if (c == '/') c = '\\';
    char letter = state.drive;
    std::string_view rest = text;
    if (rest.size() >= 2 && rest[1] == ':') {
        const unsigned char l = static_cast<unsigned char>(rest[0]);
        if (!std::isalpha(l)) return errInvalidDrive;
        letter = static_cast<char>(std::toupper(l));
        rest.remove_prefix(2);
    }
    // A relative path goes on from the drive's current directory; both are checked alike, so
    // that not even a damaged state file leads out of the drive.
    std::vector<std::string> given;
    if (rest.empty() || rest[0] != '\\') given = Split(state.DirectoryOf(letter), '\\');
    const std::size_t fromState = given.size();
    for (std::string& part : Split(rest, '\\')) given.push_back(std::move(part));
    std::vector<std::string> parts;
    // With WORK\SRC as the current directory of C, "c:..\a.txt" gives the parts WORK, SRC, "..",
    // a.txt and so ends as C:\WORK\A.TXT.
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string& part = given[i];
        if (part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return errPathNotFound;
            parts.pop_back();
            continue;
        }
        std::string name;
        // Wildcards are accepted only in the last component, and only if the caller's path
        // supplied it; one from the state is held to the plain rules.
        const bool wildcards = wildcardLast && i + 1 == given.size() && i >= fromState;
        if (!NormalizeComponent(part, wildcards, name)) return errPathNotFound;
        parts.push_back(std::move(name));
    }
    full = std::string(1, letter) + ":\\";
    for (std::size_t i = 0; i < parts.size(); ++i) full += (i ? "\\" : "") + parts[i];
    // The limit applies to the finished path, so a long one that shrinks through ".." still
    // passes.
    return full.size() > kMaxPath ? errPathNotFound : errNone;
}

Error DriveRoot(const Drive& drive, const MachineState& state, Intent intent, std::string& root) {
    const int disk = drive.removable ? state.DiskOf(drive.letter) : 0;
    if (drive.removable) {
        if (disk <= 0) return errNotReady;
        root = DiskDirectory(drive, disk);
        if (!IsDirectory(root)) {
            if (!GetSettings().createDisks) return errNotReady;
            if (MakeDirectories(root) != errNone) return errNotReady;
        }
    } else {
        root = drive.hostDir;
    }
    // Tested last, so a drive without a disk gives errNotReady even for a write.
    if (intent == Intent::Write && WriteProtected(drive, disk)) return errWriteProtected;
    return errNone;
}

Error Resolve(std::string_view path, Intent intent, Target& target, char& driveLetter) {
    MachineState state = LoadState();
    std::string full;
    if (Error err = Expand(state, path, false, full)) return err;
    // Set before the drive is looked up, so the caller has the letter even when a later step
    // fails.
    driveLetter = full[0];
    const Drive* drive = FindDrive(full[0]);
    if (!drive) return errInvalidDrive;
    NoteRemovableUse(state, *drive);
    target = Target{};
    target.drive = drive->letter;
    target.dosPath = full;
    target.capacity = drive->capacity;
    if (Error err = DriveRoot(*drive, state, intent, target.diskRoot)) return err;

    const std::vector<std::string> parts = Split(std::string_view(full).substr(3), '\\');
    std::string host = target.diskRoot;
    const OneWalk walk;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        HostEntry entry;
        Error err = LookUp(host, parts[i], entry);
        // A missing component on the way, or one that is a file, is a wrong path; only the last
        // one may be missing, as handled below.
        if (err == errFileNotFound || (err == errNone && !entry.isDirectory))
            return errPathNotFound;
        if (err) return err;
        host = JoinHost(host, entry.hostName);
    }
    if (parts.empty()) {
        target.hostPath = host;
        target.exists = target.isDirectory = true;
        return errNone;
    }
    HostEntry entry;
    Error err = LookUp(host, parts.back(), entry);
    // Not an error: exists stays false, and the host fields say where a new entry would go.
    if (err == errFileNotFound) {
        target.hostDir = host;
        target.hostName = NewHostName(parts.back());
        target.hostPath = JoinHost(host, target.hostName);
        return errNone;
    }
    if (err) return err;
    target.hostDir = host;
    target.hostName = entry.hostName;
    target.hostPath = JoinHost(host, entry.hostName);
    target.exists = true;
    target.isDirectory = entry.isDirectory;
    return errNone;
}

Error HostToDos(const MachineState& state, std::string_view host, std::string& dosPath) {
    // The drive roots below are resolved the same way, so links on either side do not upset the
    // prefix comparison.
    const std::string real = RealPath(std::string(host));
    if (real.empty()) return errPathNotFound;
    const Drive* best = nullptr;
    std::string bestRoot;
    for (const Drive& drive : GetSettings().drives) {
        const int disk = drive.removable ? state.DiskOf(drive.letter) : 0;
        if (drive.removable && disk <= 0) continue;
        const std::string root =
            RealPath(drive.removable ? DiskDirectory(drive, disk) : drive.hostDir);
        if (root.empty()) continue;
        // The character after the root must be a slash, or "/srv/data" would count as inside
        // "/srv/d". "/" has its own case because it already ends in the slash.
        const bool inside = real == root || root == "/" ||
                            (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                             real[root.size()] == '/');
        // The deepest root wins: with C: on "/" and D: on "/srv/d", "/srv/d/x" belongs to D:. Of
        // equal roots the first drive is kept.
        if (inside && (!best || root.size() > bestRoot.size())) {
            best = &drive;
            bestRoot = root;
        }
    }
    if (!best) return errPathNotFound;
    dosPath = std::string(1, best->letter) + ":\\";
    std::string dir = bestRoot;
    bool first = true;
    for (const std::string& part : Split(std::string_view(real).substr(bestRoot.size()), '/')) {
        std::shared_ptr<const Listing> listing;
        if (Error err = ListDirectory(dir, listing)) return err;
        const HostEntry* found = listing->FindHost(part);
        if (!found) return errPathNotFound;
        dosPath += (first ? "" : "\\") + found->dosName;
        first = false;
        dir = JoinHost(dir, part);
        if (dosPath.size() > kMaxPath) return errPathNotFound;
    }
    return errNone;
}

std::uint64_t DiskUsed(const std::string& diskRoot) {
    std::uint64_t used = 0;
    DIR* dir = opendir(diskRoot.c_str());
    if (!dir) return 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = JoinHost(diskRoot, name);
        struct stat st;
        // lstat does not follow links, so a link is neither counted nor entered, and one to a
        // parent directory cannot cause a loop.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            used += kCluster + DiskUsed(path);
        } else if (S_ISREG(st.st_mode)) {
            // Rounded up to whole clusters: 513 bytes count as (513 + 511) / 512 * 512 = 1024, an
            // empty file as 0.
            used += (static_cast<std::uint64_t>(st.st_size) + kCluster - 1) / kCluster * kCluster;
        }
    }
    closedir(dir);
    return used;
}

}  // namespace dos::detail
