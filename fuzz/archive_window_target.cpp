// Fuzz target: the shell's archive window reading an archive. The shell restores the window of
// C:\START\ARCHIV.HBX from the request file at its start (ReadArchiveDirectory: the walk over
// the entry headers, the entry lines, sorted by the input's key and drawn in its layout, and
// the totals); the input's keys then move, mark, close and open it again and hand marked
// entries to the engine (shell_input.h).
#include "formats/request_file.h"
#include "fuzz/shell_fixture.h"
#include "fuzz/shell_input.h"
#include "shell/shell_state.h"
#include "tests/shell/shell_state_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ShellMachine machine;
    fuzz::ArchiveWindowInput input;
    if (!fuzz::ParseArchiveWindowInput(std::span(data, size), input)) return 0;
    const shell::ShellState state =
        shell::testing::ShellStateBuilder("C:\\START")
            .Archive("C:\\START\\ARCHIV.HBX")
            .ArchiveOpen()
            .ArchiveFocus(input.focus)
            .Sort(input.sortKey, input.descending ? 1 : 0)
            .TwoColumns(input.twoColumns ? shell::kArchiveTwoColumns : 0);
    machine.Start(fuzz::KeyScript(input.keys, fuzz::kArchiveWindowKeys, fuzz::kShellClosing));
    machine.Write("C:\\WORK\\" + std::string(formats::kRequestFileName),
                  formats::EncodeRequestFile(shell::MakeRequest(state, "extract", {})));
    machine.Write("C:\\START\\ARCHIV.HBX", input.archive);
    machine.Run();
    return 0;
}
