// The test kit the test programs share (tests/kit/tmux.sh is its side for the terminal tests).
//
//   TempDir        a fresh directory of its own, removed with everything below it at its end
//   ScopedEnv      environment variables set or unset while it lives, then put back
//   WriteHostFile  host files written (directories made) and read whole
//   DosMachine     a temporary DOS machine: its drives as a table, the settings naming its
//                  drive table and state file while it lives, the DOS layer fresh at both ends
//
// A set-up that fails (no temporary directory, say) throws; the test reports the exception.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/errors.h"

namespace testkit {

// A new directory "<prefix>-XXXXXX" in the system's temporary directory (TMPDIR, else /tmp).
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "hbx-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

private:
    std::filesystem::path path_;
};

// Each variable set (a value) or unset (std::nullopt) with Set keeps the value it had before
// its first Set; Restore, and the end, put those back (unset what was unset), last set first.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const std::string& name, const std::optional<std::string>& value) {
        Set(name, value);
    }
    ~ScopedEnv() { Restore(); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& name, const std::optional<std::string>& value);
    void Restore();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Writes the bytes to a host file, making the directories above it; reads a whole host file
// ("" when it cannot be read).
void WriteHostFile(const std::filesystem::path& path, std::string_view bytes);
void WriteHostFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::string ReadHostFile(const std::filesystem::path& path);

// One drive of a machine, a line of its drive table.
struct DriveLine {
    char letter = 'C';
    bool removable = false;
    std::uint32_t capacity = 0;  // of each disk of a removable drive; 0: the DOS layer's default
    bool writeProtected = false;
};

// A DOS machine in a temporary directory. Each drive has the directory of its lower-case
// letter there (a removable drive's holds its disks, and disk 1 is made and in the drive);
// beside them lie "drives", the drive table, and "machine", the state file. While the
// machine lives, HBX_DRIVES and HBX_MACHINE name these and HBX_MEMORY is unset (the default
// memory budget), no critical-error handler is installed, and the current directory starts
// at C:\ when there is a C:. At its end the variables and the handler are put back as they
// were and the DOS layer reloads, so that nothing names the removed directory. The machine
// does not touch the host's current directory.
class DosMachine {
public:
    explicit DosMachine(const std::vector<DriveLine>& drives = {DriveLine{}});
    ~DosMachine();
    DosMachine(const DosMachine&) = delete;
    DosMachine& operator=(const DosMachine&) = delete;

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path driveTable() const { return root() / "drives"; }
    std::filesystem::path stateFile() const { return root() / "machine"; }

    // The host directory of a drive (of a removable one: the directory of its disks).
    std::filesystem::path DriveDir(char letter) const;
    std::filesystem::path DiskDir(char letter, int disk = 1) const;
    // The host path of a full DOS path on one of the machine's drives ("C:\WORK\A.TXT" ->
    // <root>/c/WORK/A.TXT), on disk 1 of a removable drive. Its names stay as written, with no
    // lookup through the DOS layer, so that a test sees the names the host holds. Another
    // path, or any after a table text of the test's own, throws.
    std::filesystem::path HostPath(std::string_view dosPath) const;

    // Writes a new drive table and reloads the DOS layer: drives laid out as above, or a table
    // text of the test's own. The machine state is kept.
    void UseDrives(const std::vector<DriveLine>& drives);
    void UseDriveTable(std::string_view text);

private:
    TempDir root_;
    std::vector<DriveLine> drives_;  // empty after a table text
    ScopedEnv settings_;
    dos::CriticalHandler savedHandler_;
};

}  // namespace testkit
