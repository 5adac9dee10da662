/*
 * Builds a temporary DOS environment out of host directories: the list of drives becomes
 * directories and a drive table text, and a reload makes the DOS layer read that table. The
 * variables naming the table must be set before the reload, so the constructor sets them first,
 * and the destructor restores them before its own reload. HostPath works from the drives_ copy and
 * never asks the DOS layer.
 */
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/dos/dos.h"
#include "tests/kit/kit.h"

namespace testkit {

namespace fs = std::filesystem;

namespace {

// The cast matters where char is signed: toupper is undefined for negative values other than EOF.
// Lower needs it too.
char Upper(char letter) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

char Lower(char letter) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

}  // namespace

DosMachine::DosMachine(const std::vector<DriveLine>& drives) : root_("hbx-dos") {
    settings_.Set("HBX_DRIVES", driveTable().string());
    settings_.Set("HBX_MACHINE", stateFile().string());
    settings_.Set("HBX_MEMORY", std::nullopt);
    savedHandler_ = dos::SetCriticalHandler({});
    UseDrives(drives);
    if (dos::DriveExists('C') && dos::ChangeDirectory("C:\\") != dos::errNone)
        throw std::runtime_error("C:\\ cannot be the current directory");
}

DosMachine::~DosMachine() {
    settings_.Restore();
    dos::SetCriticalHandler(std::move(savedHandler_));
    dos::ReloadConfiguration();
}

fs::path DosMachine::DriveDir(char letter) const { return root() / std::string(1, Lower(letter)); }

fs::path DosMachine::DiskDir(char letter, int disk) const {
    return DriveDir(letter) / std::to_string(disk);
}

fs::path DosMachine::HostPath(std::string_view dosPath) const {
    const auto drive = std::find_if(drives_.begin(), drives_.end(), [&](const DriveLine& d) {
        return !dosPath.empty() && Upper(d.letter) == Upper(dosPath[0]);
    });
    // "C:" and "C:\..." count as full, "C:X" does not. The colon is tested last below, so
    // dosPath[1] is read only when the path has at least two characters.
    const bool full = dosPath.size() == 2 || (dosPath.size() > 2 && dosPath[2] == '\\');
    if (drive == drives_.end() || !full || dosPath[1] != ':')
        throw std::invalid_argument("no full path on a drive of the machine: " +
                                    std::string(dosPath));
    fs::path host = drive->removable ? DiskDir(drive->letter) : DriveDir(drive->letter);
    for (std::size_t at = 3; at < dosPath.size();) {
        // Without a further backslash find gives npos, which min turns into the end of the path.
        // Empty parts between doubled backslashes are skipped.
        const std::size_t end = std::min(dosPath.find('\\', at), dosPath.size());
        if (end > at) host /= std::string(dosPath.substr(at, end - at));
        at = end + 1;
    }
    return host;
}

void DosMachine::UseDrives(const std::vector<DriveLine>& drives) {
    std::string table;
    for (const DriveLine& drive : drives) {
        fs::create_directories(drive.removable ? DiskDir(drive.letter) : DriveDir(drive.letter));
        table +=
            std::string(1, Upper(drive.letter)) + ": \"" + DriveDir(drive.letter).string() + "\"";
        if (drive.removable) table += " removable";
        if (drive.capacity != 0) table += " capacity=" + std::to_string(drive.capacity);
        if (drive.writeProtected) table += " writeprotected";
        table += "\n";
    }
    UseDriveTable(table);
    // Must follow UseDriveTable, which clears drives_; the other way round HostPath would throw
    // for every path.
    drives_ = drives;
}

void DosMachine::UseDriveTable(std::string_view text) {
    WriteHostFile(driveTable(), text);
    drives_.clear();
    dos::ReloadConfiguration();
}

}  // namespace testkit
