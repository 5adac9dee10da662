// Fuzz target: the machine-state file (HBX_MACHINE) as the DOS layer reads it: current drive,
// current directories, disks in the removable drives, the removable drive used last. The input
// is the file, on a machine of fixed drives C: and D: and removable drives A: (small disks)
// and B: (write-protected); the calls of dos_probe.h run on what it says.
#include "fuzz/dos_probe.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzMachine machine({{.letter = 'A', .removable = true, .capacity = 20000},
                                      {.letter = 'B', .removable = true, .writeProtected = true},
                                      {.letter = 'C'},
                                      {.letter = 'D'}});
    machine.Start("");
    machine.MakeDirectory("C:\\WORK\\SUB");
    machine.Write("C:\\WORK\\A.TXT", "a");
    machine.Write("D:\\X.DAT", "x");
    machine.Write("A:\\DISK1.TXT", "1");
    machine.MakeDirectory("A:\\SUB");
    testkit::WriteHostFile(machine.machine().stateFile(), std::span(data, size));
    fuzz::ProbeMachine();
    machine.Finish();
    return 0;
}
