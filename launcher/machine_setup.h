// The DOS side of a launch: the machine state in the work directory with the start directory
// current, and the four arguments of hbx and hbxengine as DOS paths.
#pragma once

#include <optional>
#include <string>

#include "launcher/launcher.h"

namespace launcher {

struct LaunchDirectories {
    std::string startDir;    // host path of the start directory
    std::string workDir;     // host path of the private work directory
    std::string programDir;  // host path of the program directory
    std::string binDir;      // where hbx and hbxengine are
};

// Names the machine-state file in the work directory to this process and its children
// (HBX_MACHINE), makes the start directory current and saves the state, and forms the cycle's
// programs, request file and arguments. Returns an error text when a directory has no DOS
// path (outside every drive, or too long for DOS).
std::optional<std::string> PrepareMachine(const LaunchDirectories& dirs, CycleSetup& setup);

// Names the machine-state file of the work directory to this process and its children
// (HBX_MACHINE) and reloads the DOS layer; returns the file's host path.
std::string UseMachineState(const std::string& workDir);

}  // namespace launcher
