#include "platform/dos/detail/state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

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

bool Parse(const std::string& text, MachineState& state) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, letter;
        if (!(words >> key)) continue;
        if (key == "drive" && words >> letter && letter.size() == 1) {
            state.drive = letter[0];
        } else if (key == "last" && words >> letter && letter.size() == 1) {
            state.lastRemovable = letter[0];
        } else if (key == "disk" && words >> letter && letter.size() == 1) {
            int disk = 0;
            if (words >> disk && disk >= 0) state.disks[letter[0]] = disk;
        } else if (key == "dir" && words >> letter && letter.size() == 1) {
            std::string dir;
            std::getline(words >> std::ws, dir);
            if (!dir.empty() && dir[0] == '\\') state.directories[letter[0]] = dir;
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
