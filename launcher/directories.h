// The host directories of the launcher: where the programs and their data are installed, the
// program directory in the user's config directory, and the private work directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace launcher {

// The program directory, hyperbale in the user's configuration directory (XDG_CONFIG_HOME, else
// .config in the home directory); HBX.CFG stays writable there.
std::string UserConfigDir();
// The work directory, hyperbale/work in the user's state directory (XDG_STATE_HOME, else
// .local/state in the home directory). It outlives a run, since the next start of the shell
// restores its state from the request file.
std::string UserWorkDir();

// The directory of the running program (where hbx and hbxengine are, beside hbxrun).
std::string OwnProgramDir();

// Where the files for the program directory lie when the programs are in `binDir`: the data
// directory of an installation (HBX_DATA_FROM_BIN, relative to the programs), then in a build
// tree `binDir`/../data (HBX.HLP) and `binDir` itself (XSTUB.OVL).
std::vector<std::string> InstalledFileDirs(const std::string& binDir);

// Creates `path` and its missing parents with `mode`; an existing directory is kept.
// Returns an error text, or nothing on success.
std::optional<std::string> MakeDirectories(const std::string& path, unsigned mode);

// Copies HBX.HLP and XSTUB.OVL from the installed files (the first of `sources` that holds each)
// into `programDir` when they are missing there or another version was installed, and HBX.CFG
// only when missing, so the user's saved settings are never replaced. XSTUB.OVL keeps its
// execute permission. A file that is not installed is skipped.
std::optional<std::string> PrepareProgramDir(const std::string& programDir,
                                             const std::vector<std::string>& sources);

// Creates the work directory with mode 0700, or makes an existing one private again and, when
// others could write into it, empties it (`notice` then says so). Refuses a directory that
// belongs to another user or is a symbolic link, and one whose parent others may write in
// (they could put another directory in its place).
std::optional<std::string> PrepareWorkDir(const std::string& workDir,
                                          std::string* notice = nullptr);

}  // namespace launcher
