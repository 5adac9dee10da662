// Fuzz target: HBX.CFG as the shell loads it at a start without a request file (record 0 the
// file types, sort key and layout, record 1 the options, record 2 the password, record 3 the
// file mask). The input is the file in C:\PROG\ (shell_fixture.h); the bytes of its trailing
// part record, which the shell passes over, are the keys of the run.
#include "formats/request_file.h"
#include "fuzz/shell_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ShellMachine machine;
    const std::span<const std::uint8_t> input(data, size);
    machine.Start(fuzz::KeyScript(input.last(size % formats::kRecordSize), fuzz::kShellKeys,
                                  fuzz::kShellClosing));
    machine.Write("C:\\PROG\\HBX.CFG", input);
    machine.Run();
    return 0;
}
