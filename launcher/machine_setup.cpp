/*
 * Turns the launcher's host directories into what a work cycle needs: DOS paths for the arguments,
 * host paths for the two programs and the request file. The machine-state file is chosen first,
 * because the path conversions and the change of directory work on the DOS layer reloaded for it.
 * The program paths and arguments are filled in only after every check has passed.
 */
#include "launcher/machine_setup.h"

#include <cstdlib>

#include "formats/request_file.h"
#include "platform/dos/dos.h"

namespace launcher {
namespace {

constexpr char kMachineStateName[] = "MACHINE.DAT";

// The DOS path of a host directory, ending in "\" when `withBackslash` is set.
std::optional<std::string> DosDirectory(const std::string& hostDir, bool withBackslash,
                                        std::string& dosPath) {
    if (dos::HostToDosPath(hostDir, dosPath) != dos::errNone) {
        return "das Verzeichnis " + hostDir +
               " liegt auf keinem DOS-Laufwerk oder hat einen zu langen DOS-Pfad";
    }
    // The check avoids a doubled backslash when the path, such as a drive's root, already ends in
    // one.
    if (withBackslash && dosPath.back() != '\\') dosPath += '\\';
    return std::nullopt;
}

}  // namespace

std::string UseMachineState(const std::string& workDir) {
    const std::string machineFile = workDir + "/" + kMachineStateName;
    ::setenv("HBX_MACHINE", machineFile.c_str(), 1);
    dos::ReloadConfiguration();
    return machineFile;
}

std::optional<std::string> PrepareMachine(const LaunchDirectories& dirs, CycleSetup& setup) {
    const std::string machineFile = UseMachineState(dirs.workDir);

    std::string startDir, workDir, programDir;
    if (auto error = DosDirectory(dirs.startDir, false, startDir)) return error;
    if (auto error = DosDirectory(dirs.workDir, true, workDir)) return error;
    if (auto error = DosDirectory(dirs.programDir, true, programDir)) return error;
    // Every work file name and program file name must fit into a DOS path.
    const std::string requestDosPath = workDir + std::string(formats::kRequestFileName);
    // 12 is the length of a full 8.3 name (8 + 1 + 3), so a program directory path of 60
    // characters needs room for 72.
    if (requestDosPath.size() > dos::kMaxPath || programDir.size() + 12 > dos::kMaxPath) {
        return "der DOS-Pfad des Arbeits- oder Programmverzeichnisses ist zu lang: " + workDir +
               " " + programDir;
    }
    // The directory is changed before the save so that the stored state has it current; if the
    // change fails, nothing is saved.
    if (dos::ChangeDirectory(startDir) != dos::errNone || dos::SaveMachineState() != dos::errNone) {
        return "der Maschinenzustand in " + machineFile + " konnte nicht angelegt werden";
    }

    // Converting back from the DOS path gives the launcher the same host file that this DOS path
    // names for the programs.
    if (dos::DosToHostPath(requestDosPath, setup.requestFile) != dos::errNone) {
        return "die Anfragedatei " + requestDosPath + " ist nicht erreichbar";
    }
    setup.shellProgram = dirs.binDir + "/hbx";
    setup.engineProgram = dirs.binDir + "/hbxengine";
    setup.arguments = {startDir, workDir, programDir, std::string(formats::kInvocationToken)};
    return std::nullopt;
}

}  // namespace launcher
