#include "cli/host_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Expects a full path with a drive: "C:\DOCS\A.TXT" gives DOCS and A.TXT, and "C:\" gives no
// parts.
std::vector<std::string> DosParts(const std::string& dosPath) {
    std::vector<std::string> parts;
    std::size_t start = 3;  // after "C:\"
    while (start < dosPath.size()) {
        const std::size_t end = std::min(dosPath.find('\\', start), dosPath.size());
        parts.push_back(dosPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Changes only a to z, so bytes above 127 stay as they are whatever the locale.
std::string AsciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

std::optional<std::string> SetUpMachine(bool lowerCaseNames) {
    ::setenv("HBX_CONSOLE", "headless", 1);
    // Values inherited from the calling shell must not reach the configuration, so they are
    // removed before the reload.
    for (const char* name : {"HBX_MACHINE", "HBX_SCREEN", "HBX_KEYS"}) ::unsetenv(name);
    if (lowerCaseNames) {
        ::setenv("HBX_NEW_NAMES", "lower", 1);
    } else {
        ::unsetenv("HBX_NEW_NAMES");
    }
    dos::ReloadConfiguration();
    std::error_code error;
    const fs::path current = fs::current_path(error);
    std::string dosCurrent;
    // The order matters: the directory is changed only after its DOS path has been found.
    if (error || dos::HostToDosPath(current.string(), dosCurrent) != dos::errNone ||
        dos::ChangeDirectory(dosCurrent) != dos::errNone) {
        return "the current directory " + current.string() +
               " has no DOS path (on no drive of the drive table, or deeper than DOS allows)";
    }
    return std::nullopt;
}

std::optional<std::string> HostPaths::ToDos(const std::string& host, std::string& error) {
    std::string full;
    if (dos::HostToDosPath(host, full) != dos::errNone) {
        error = host + ": on no DOS drive, or its DOS path is longer than 79 characters";
        return std::nullopt;
    }
    // Tell the aliases of the argument's own names (the directories above it are the user's
    // current place, not what the archive keeps).
    const fs::path given = fs::path(host).lexically_normal();
    std::vector<std::string> hostNames;
    for (const fs::path& part : given) {
        // A trailing slash yields an empty last part, which has no DOS counterpart.
        if (part != "." && part != ".." && part != "/" && !part.empty())
            hostNames.push_back(part.string());
    }
    const std::vector<std::string> dosNames = DosParts(full);
    // Names are paired from the right, as the full DOS path also holds the directories above the
    // argument. For "docs/long name.txt" and "C:\WORK\DOCS\LONGNA~1.TXT" two pairs are compared
    // and WORK is passed over.
    const std::size_t told = std::min(hostNames.size(), dosNames.size());
    for (std::size_t i = 0; i < told; ++i) {
        TellAlias(hostNames[hostNames.size() - told + i], dosNames[dosNames.size() - told + i]);
    }
    if (given.is_absolute()) return full;

    // Relative to the current directory, or to the directory the leading ".." climb to.
    std::string ancestor;
    if (dos::GetCurrentDirectory(0, ancestor) != dos::errNone) return full;
    std::string climb;
    for (const fs::path& part : given) {
        // Normalizing has moved any ".." that remains to the front, so the first other part ends
        // the climb.
        if (part != "..") break;
        const std::size_t cut = ancestor.rfind('\\');
        if (ancestor.size() <= 3 || cut == std::string::npos) return full;
        // From "C:\A\B" the cut is at 4 and leaves "C:\A"; from there it is at 2, and the minimum
        // of 3 keeps the root's backslash.
        ancestor.erase(std::max<std::size_t>(cut, 3));
        climb += "..\\";
    }
    // The argument is the directory climbed to, so "..\" loses its last backslash and becomes
    // "..".
    if (full == ancestor) return climb.empty() ? "." : climb.substr(0, climb.size() - 1);
    // The closing backslash keeps "C:\AB" from passing as something below "C:\A".
    const std::string base = ancestor.size() == 3 ? ancestor : ancestor + '\\';
    if (full.compare(0, base.size(), base) != 0) return full;
    return climb + full.substr(base.size());
}

std::optional<std::string> HostPaths::ToDosCreating(const std::string& host, bool& created,
                                                    std::string& error) {
    created = false;
    // O_EXCL makes the test and the creation one step; an existing file gives EEXIST and keeps its
    // contents.
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        ::close(fd);
        created = true;
    } else if (errno != EEXIST) {
        error = host + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> dos = ToDos(host, error);
    if (!dos && created) {
        ::unlink(host.c_str());
        // Only a file made by this call is removed again, and `created` is cleared so that it does
        // not announce a file that is gone.
        created = false;
    }
    return dos;
}

void HostPaths::TellAlias(const std::string& hostPath, const std::string& dosName) {
    const std::string hostName = fs::path(hostPath).filename().string();
    // A tilde alone does not prove an alias: a host file "notes~1.txt" shows as NOTES~1.TXT, which
    // is its own name in upper case.
    if (dosName.find('~') == std::string::npos || AsciiUpper(hostName) == dosName) return;
    if (!told_.insert(hostPath).second) return;
    std::fprintf(stderr, "hbxcli: %s is known to DOS as %s\n", Shown(hostPath).c_str(),
                 console::Cp437ToUtf8(dosName).c_str());
}

std::string HostPaths::ToHost(const std::string& dosPath) {
    std::string host;
    return dos::DosToHostPath(dosPath, host) == dos::errNone ? host : std::string();
}

std::string HostPaths::Shown(const std::string& hostPath) {
    std::error_code error;
    const fs::path relative = fs::path(hostPath).lexically_proximate(fs::current_path(error));
    const std::string shown = relative.string();
    return error || shown.starts_with("..") ? hostPath : shown;
}

}  // namespace cli
