#include "platform/dos/detail/state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/dos/detail/names.h"
#include "platform/dos/detail/resolve.h"
#include "platform/dos/detail/settings.h"
#include "platform/dos/drives.h"

namespace dos::detail {
namespace {

std::unique_ptr<MachineState> processState;  // used without a state file

// Where the machine starts: the host's current directory, as far as the drives reach it.
MachineState InitialState() {
    MachineState state;
    const auto& drives = GetSettings().drives;
    state.drive = drives.empty() ? 'C' : drives.front().letter;
    for (const Drive& d : drives)
        if (!d.removable) {
            state.drive = d.letter;
            break;
        }
    char cwd[4096];
    std::string dosPath;
    if (getcwd(cwd, sizeof cwd) && HostToDos(MachineState{}, cwd, dosPath) == errNone &&
        dosPath.size() <= kMaxDirPath) {
        state.drive = dosPath[0];
        state.directories[dosPath[0]] = dosPath.substr(2);
    }
    return state;
}

// The drive letter word of a line, in upper case as the layer compares letters.
bool ReadLetter(std::istringstream& words, char& letter) {
    std::string word;
    if (!(words >> word) || word.size() != 1 || !std::isalpha(static_cast<unsigned char>(word[0])))
        return false;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return true;
}

// A current directory as the layer keeps it: "\\" or "\\NAME\\NAME...", each name a DOS name as
// stored (upper case, 8.3), the whole path with its drive within a directory path's length.
bool IsDirectoryPath(std::string_view dir) {
    if (dir.empty() || dir[0] != '\\' || dir.size() + 2 > kMaxDirPath) return false;
    for (std::size_t start = 1; dir.size() > 1 && start <= dir.size();) {
        const std::size_t end = std::min(dir.find('\\', start), dir.size());
        const std::string_view part = dir.substr(start, end - start);
        std::string name;
        if (!NormalizeComponent(part, false, name) || name != part) return false;
        start = end + 1;
    }
    return true;
}

// A file no program wrote (damaged or edited) gives no state a program could not reach itself:
// letters are upper case, and a directory that is no directory path leaves its drive at the
// root.
bool Parse(const std::string& text, MachineState& state) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        char letter = 0;
        if (!(words >> key)) continue;
        if (key == "drive" && ReadLetter(words, letter)) {
            state.drive = letter;
        } else if (key == "last" && ReadLetter(words, letter)) {
            state.lastRemovable = letter;
        } else if (key == "disk" && ReadLetter(words, letter)) {
            int disk = 0;
            if (words >> disk && disk >= 0) state.disks[letter] = disk;
        } else if (key == "dir" && ReadLetter(words, letter)) {
            std::string dir;
            std::getline(words >> std::ws, dir);
            if (IsDirectoryPath(dir)) state.directories[letter] = dir;
        } else {
            return false;
        }
    }
    return true;
}

std::string Format(const MachineState& state) {
    std::string text = std::string("drive ") + state.drive + "\n";
    for (const auto& [letter, dir] : state.directories)
        text += std::string("dir ") + letter + " " + dir + "\n";
    for (const auto& [letter, disk] : state.disks)
        text += std::string("disk ") + letter + " " + std::to_string(disk) + "\n";
    if (state.lastRemovable) text += std::string("last ") + state.lastRemovable + "\n";
    return text;
}

// Written beside the file and renamed over it, so a reader sees the old or the new state.
Error WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::string temp = path + ".new";
    // Never through a link, and private whatever a file left there had.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return ErrorFromErrno(errno);
    const bool written = fchmod(fd, 0600) == 0 &&
                         write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int writeErrno = errno;
    if (close(fd) != 0 || !written) {
        unlink(temp.c_str());
        return written ? errWriteFault : ErrorFromErrno(writeErrno);
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        return ErrorFromErrno(err);
    }
    return errNone;
}

}  // namespace

std::string MachineState::DirectoryOf(char letter) const {
    auto it = directories.find(letter);
    return it == directories.end() ? "\\" : it->second;
}

int MachineState::DiskOf(char letter) const {
    auto it = disks.find(letter);
    return it == disks.end() ? 1 : it->second;
}

MachineState LoadState() {
    const std::string& file = GetSettings().machineFile;
    if (file.empty()) {
        if (!processState) processState = std::make_unique<MachineState>(InitialState());
        return *processState;
    }
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        MachineState state;
        if (Parse(text.str(), state)) return state;
    }
    return InitialState();
}

Error StoreState(const MachineState& state) {
    const std::string& file = GetSettings().machineFile;
    if (file.empty()) {
        processState = std::make_unique<MachineState>(state);
        return errNone;
    }
    return WriteFileAtomically(file, Format(state));
}

void ForgetState() { processState.reset(); }

}  // namespace dos::detail
