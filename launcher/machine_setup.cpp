#include "launcher/machine_setup.h"

#include <cstdlib>
#include <vector>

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
    if (withBackslash && dosPath.back() != '\\') dosPath += '\\';
    return std::nullopt;
}

// Names the machine-state file of the work directory to this process and its children.
std::string UseMachineState(const std::string& workDir) {
    const std::string machineFile = workDir + "/" + kMachineStateName;
    ::setenv("HBX_MACHINE", machineFile.c_str(), 1);
    dos::ReloadConfiguration();
    return machineFile;
}

}  // namespace

std::optional<std::string> NextDisk(const std::string& workDir, char letter, std::string& report) {
    UseMachineState(workDir);
    std::vector<dos::Drive> removable;
    for (const dos::Drive& drive : dos::Drives()) {
        if (drive.removable && (letter == 0 || drive.letter == letter)) removable.push_back(drive);
    }
    if (removable.empty()) {
        return letter ? std::string("kein Wechsellaufwerk ") + letter + ":"
                      : "kein Wechsellaufwerk";
    }
    std::vector<int> before;
    for (const dos::Drive& drive : removable) before.push_back(dos::CurrentDisk(drive.letter));
    const dos::Error error = letter ? dos::ChangeDisk(letter) : dos::ChangeDisk();
    if (error != dos::errNone) {
        return "Diskettenwechsel fehlgeschlagen (DOS-Fehler " + std::to_string(error) + ")";
    }
    for (std::size_t i = 0; i < removable.size(); ++i) {
        const int disk = dos::CurrentDisk(removable[i].letter);
        if (disk != before[i]) {
            report = std::string(1, removable[i].letter) + ": Diskette " + std::to_string(disk);
        }
    }
    return std::nullopt;
}

std::optional<std::string> PrepareMachine(const LaunchDirectories& dirs, CycleSetup& setup) {
    const std::string machineFile = UseMachineState(dirs.workDir);

    std::string startDir, workDir, programDir;
    if (auto error = DosDirectory(dirs.startDir, false, startDir)) return error;
    if (auto error = DosDirectory(dirs.workDir, true, workDir)) return error;
    if (auto error = DosDirectory(dirs.programDir, true, programDir)) return error;
    // Every work file name and program file name must fit into a DOS path.
    const std::string requestDosPath = workDir + std::string(formats::kRequestFileName);
    if (requestDosPath.size() > dos::kMaxPath || programDir.size() + 12 > dos::kMaxPath) {
        return "der DOS-Pfad des Arbeits- oder Programmverzeichnisses ist zu lang: " + workDir +
               " " + programDir;
    }
    if (dos::ChangeDirectory(startDir) != dos::errNone || dos::SaveMachineState() != dos::errNone) {
        return "der Maschinenzustand in " + machineFile + " konnte nicht angelegt werden";
    }

    if (dos::DosToHostPath(requestDosPath, setup.requestFile) != dos::errNone) {
        return "die Anfragedatei " + requestDosPath + " ist nicht erreichbar";
    }
    setup.shellProgram = dirs.binDir + "/hbx";
    setup.engineProgram = dirs.binDir + "/hbxengine";
    setup.arguments = {startDir, workDir, programDir, std::string(formats::kInvocationToken)};
    return std::nullopt;
}

}  // namespace launcher
