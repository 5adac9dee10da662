/*
 * Finds the per-user and installed directories of the program and prepares the former for a run.
 * The program directory is filled from the first installed source that has each file, and copies
 * carry the source's time so that a later run can tell whether they are current. The work
 * directory is made private to its user, and its contents are discarded if others could write
 * there. Failures come back as a message and success as an empty optional; the message text is
 * built from errno, so it must be made before another call changes that.
 */
#include "launcher/directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "launcher/posix_file.h"

namespace launcher {
namespace {

// Reads errno at the time of the call. Checks that fail without a fitting errno set one first, as
// with ENOTDIR and EPERM below.
std::string ErrorText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// An absolute directory from the environment variable, else $HOME + fallback.
std::string XdgDir(const char* variable, const char* fallback) {
    // A relative or empty value counts as unset. With XDG_STATE_HOME=state and HOME=/home/u the
    // result is /home/u/.local/state.
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : "/") + fallback;
}

// Copies keep the installed file's modification time, so a different time or size means that
// another version was installed since.
bool SameVersion(const struct stat& source, const struct stat& target) {
    // Any difference counts, so an older installed file also replaces a newer copy.
    return source.st_size == target.st_size && source.st_mtim.tv_sec == target.st_mtim.tv_sec &&
           source.st_mtim.tv_nsec == target.st_mtim.tv_nsec;
}

// Copies `source` onto `target` through a temporary name, so an interrupted copy never leaves
// a truncated file under the real name.
std::optional<std::string> CopyFile(const std::string& source, const std::string& target,
                                    const struct stat& sourceInfo) {
    // Only the owner's execute bit is carried over: 0700 becomes 0755, and 0640 becomes 0644.
    const mode_t mode = (sourceInfo.st_mode & S_IXUSR) ? 0755 : 0644;
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return ErrorText("kann nicht lesen:", source);
    // Made exclusively, after whatever an interrupted copy or someone else left there: never
    // written through a link.
    const std::string temporary = target + ".neu";
    ::unlink(temporary.c_str());
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!out.valid()) return ErrorText("kann nicht anlegen:", temporary);
    // Every failure from here on removes the partial copy.
    const auto fail = [&temporary](const char* what, const std::string& path) {
        // The text comes first because unlink may change errno.
        const std::string error = ErrorText(what, path);
        ::unlink(temporary.c_str());
        return error;
    };
    std::array<unsigned char, 32768> buffer;
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        // An interrupted read has delivered nothing, so it is repeated at the same offset.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail("kann nicht lesen:", source);
        if (got == 0) break;
        if (!WriteAt(out.get(), buffer.data(), static_cast<std::size_t>(got), offset)) {
            return fail("kann nicht schreiben:", temporary);
        }
        offset += got;
    }
    const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    // The order matters. fchmod undoes what the umask took from the mode; the times are set after
    // the last write, which would change them again; fsync and the checked Close come before
    // rename, so the real name is given only to a complete file.
    if (::fchmod(out.get(), mode) != 0 || ::futimens(out.get(), times) != 0 ||
        ::fsync(out.get()) != 0 || !out.Close() ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail("kann nicht schreiben:", target);
    }
    return std::nullopt;
}

// Whether others than the owner may add or replace its entries (a sticky directory lets no one
// touch another's entries).
bool WritableByOthers(const struct stat& directory) {
    // 0775 and 0777 count as writable, 0755 and 1777 do not.
    return (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (directory.st_mode & S_ISVTX) == 0;
}

// Removes everything in the directory open as `fd`, sub-directories with what they hold; a
// link is removed itself, never followed.
bool EmptyDirectory(int fd) {
    // All names are gathered before the first removal, since deleting entries during a listing can
    // affect what readdir returns.
    std::vector<std::string> names;
    // closedir closes the descriptor it was given; the duplicate keeps fd open for the removals
    // below.
    DIR* listing = ::fdopendir(::dup(fd));
    if (listing == nullptr) return false;
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : names) {
        if (::unlinkat(fd, name.c_str(), 0) == 0) continue;
        // Linux reports EISDIR when a directory is unlinked without AT_REMOVEDIR. Any other error
        // ends the emptying, with the remaining entries still in place.
        if (errno != EISDIR) return false;
        // Opened relative to fd and without following links, so the recursion stays below this
        // directory even if the name has been exchanged since unlinkat.
        FileDescriptor below(
            ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!below.valid() || !EmptyDirectory(below.get()) ||
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
            return false;
        }
    }
    return true;
}

enum class Refresh { WhenMissing, WhenChanged };

// The first directory in sources with a regular file of this name decides; later ones are not
// consulted. A name found in none of them is no error, and the target stays as it is.
std::optional<std::string> Install(const std::string& name, const std::string& programDir,
                                   const std::vector<std::string>& sources, Refresh refresh) {
    for (const std::string& dir : sources) {
        const std::string source = dir + "/" + name;
        struct stat sourceInfo {};
        if (::stat(source.c_str(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) continue;
        const std::string target = programDir + "/" + name;
        struct stat targetInfo {};
        const bool present = ::stat(target.c_str(), &targetInfo) == 0;
        if (present && (refresh == Refresh::WhenMissing || SameVersion(sourceInfo, targetInfo))) {
            return std::nullopt;
        }
        return CopyFile(source, target, sourceInfo);
    }
    return std::nullopt;
}

}  // namespace

std::string UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", "/.config") + "/hyperbale"; }

std::string UserWorkDir() { return XdgDir("XDG_STATE_HOME", "/.local/state") + "/hyperbale/work"; }

std::string OwnProgramDir() {
    std::array<char, 4096> path{};
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    std::string self(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    // A program directly in the root, such as /hbxrun, has its slash at 0 and would otherwise
    // yield an empty path.
    return slash == 0 ? "/" : self.substr(0, slash);
}

// The order is the order of preference, because Install takes the first match.
std::vector<std::string> InstalledFileDirs(const std::string& binDir) {
    return {binDir + "/" + HBX_DATA_FROM_BIN, binDir + "/../data", binDir};
}

std::optional<std::string> MakeDirectories(const std::string& path, unsigned mode) {
    std::size_t slash = 0;
    do {
        // Searching from slash + 1 skips the leading slash: /a/b is made as /a, then /a/b. Levels
        // that exist keep their mode.
        slash = path.find('/', slash + 1);
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            return ErrorText("kann Verzeichnis nicht anlegen:", part);
        }
    } while (slash != std::string::npos);
    struct stat info {};
    // mkdir reports EEXIST for a plain file as well, so the final path is checked to be a
    // directory.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return ErrorText("kein Verzeichnis:", path);
    }
    return std::nullopt;
}

std::optional<std::string> PrepareProgramDir(const std::string& programDir,
                                             const std::vector<std::string>& sources) {
    if (auto error = MakeDirectories(programDir, 0755)) return error;
    // Copied only when missing, so changes to the configuration survive an update; the other two
    // files follow the installed version.
    if (auto error = Install("HBX.CFG", programDir, sources, Refresh::WhenMissing)) return error;
    if (auto error = Install("HBX.HLP", programDir, sources, Refresh::WhenChanged)) return error;
    return Install("XSTUB.OVL", programDir, sources, Refresh::WhenChanged);
}

std::optional<std::string> PrepareWorkDir(const std::string& workDir, std::string* notice) {
    if (auto error = MakeDirectories(workDir, 0700)) return error;
    const std::size_t slash = workDir.find_last_of('/');
    const std::string parent =
        slash == 0 || slash == std::string::npos ? "/" : workDir.substr(0, slash);
    struct stat above {};
    if (::stat(parent.c_str(), &above) != 0) return ErrorText("kann nicht prüfen:", parent);
    // Whoever can change entries in the parent could replace the work directory itself, so the
    // parent must belong to this user or root.
    if ((above.st_uid != ::geteuid() && above.st_uid != 0) || WritableByOthers(above)) {
        return "das Verzeichnis " + parent +
               " über dem Arbeitsverzeichnis ist für andere Benutzer beschreibbar; es wird nicht "
               "benutzt";
    }
    // The owner, the mode and the emptying all refer to this descriptor, hence to one directory,
    // even if the path changes meanwhile. A link in place of the directory is refused.
    FileDescriptor dir(::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!dir.valid() || ::fstat(dir.get(), &info) != 0 || info.st_uid != ::geteuid()) {
        errno = EPERM;
        return ErrorText("Arbeitsverzeichnis gehört nicht diesem Benutzer:", workDir);
    }
    // The mask includes the set-id and sticky bits, so 2700 is reset to 0700 too.
    if ((info.st_mode & 07777) == 0700) return std::nullopt;
    // Closed to others before emptying, so they cannot add entries meanwhile. info still holds the
    // old mode for the next test: 0755 keeps its contents, 0770 is emptied.
    if (::fchmod(dir.get(), 0700) != 0) return ErrorText("kann Rechte nicht setzen:", workDir);
    // Another user could have put anything in it, links to their files above all: nothing in
    // it is used.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        if (!EmptyDirectory(dir.get())) return ErrorText("kann nicht leeren:", workDir);
        // Emptying is reported through notice, which may be null, and not as an error; the
        // directory is usable afterwards.
        if (notice) {
            *notice = "das Arbeitsverzeichnis " + workDir +
                      " war für andere Benutzer beschreibbar; es wurde geleert";
        }
    }
    return std::nullopt;
}

}  // namespace launcher
