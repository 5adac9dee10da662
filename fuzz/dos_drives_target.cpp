// Fuzz target: the drive table (HBX_DRIVES) as the DOS layer reads it. The input is the table:
// what the layer makes of it must keep the rules of CheckDriveTable. Then the same drives,
// each moved to a directory of the fuzz machine (the table may name any host directory, and
// the calls write), carry the calls of dos_probe.h, so that every option takes effect.
#include <string>

#include "fuzz/dos_probe.h"
#include "fuzz/harness.h"
#include "platform/dos/dos.h"

namespace {

// The table of the drives the input gave, each in a directory of its own below `root`.
std::string MovedTable(const std::filesystem::path& root) {
    std::string table;
    for (const dos::Drive& drive : dos::Drives()) {
        const std::filesystem::path dir = root / std::string(1, drive.letter);
        std::filesystem::create_directories(drive.removable ? dir / "1" : dir);
        table += std::string(1, drive.letter) + ": \"" + dir.string() + "\"";
        if (drive.removable) table += " removable capacity=" + std::to_string(drive.capacity);
        if (drive.writeProtected) table += " writeprotected";
        table += "\n";
    }
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzMachine machine(std::vector<testkit::DriveLine>{{.letter = 'C'}});
    machine.Start("");
    const testkit::DosMachine& dosMachine = machine.machine();
    testkit::WriteHostFile(dosMachine.stateFile(), std::string_view("drive C\n"));
    testkit::WriteHostFile(dosMachine.driveTable(), std::span(data, size));
    dos::ReloadConfiguration();
    fuzz::CheckDriveTable();

    const std::filesystem::path root = dosMachine.root() / "moved";
    std::filesystem::remove_all(root);
    testkit::WriteHostFile(dosMachine.driveTable(), MovedTable(root));
    dos::ReloadConfiguration();
    fuzz::CheckDriveTable();
    fuzz::ProbeMachine();
    machine.Finish();
    return 0;
}
