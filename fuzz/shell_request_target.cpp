// Fuzz target: the request file as the shell restores its state from it at its start (records
// 1 to 7: the archive and whether its window was open, the target, the numbers of record 3
// with the focus lines, sort key and layout, the options, the password, the comment file, the
// file mask). The input is the file in C:\WORK\ (shell_fixture.h); the bytes of its trailing
// part record, which the shell passes over, are the keys of the run.
#include "formats/request_file.h"
#include "fuzz/shell_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ShellMachine machine;
    const std::span<const std::uint8_t> input(data, size);
    machine.Start(fuzz::KeyScript(input.last(size % formats::kRecordSize), fuzz::kShellKeys,
                                  fuzz::kShellClosing));
    machine.Write("C:\\WORK\\" + std::string(formats::kRequestFileName), input);
    machine.Run();
    return 0;
}
