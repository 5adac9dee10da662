// Stands in for the first run of hbx in the launcher's cycle: writes a request through the
// shell's own request writer and ends, as the shell does after a command. Called with the
// four arguments of hbx, then the request word and the work list.
#include <cstdio>

#include "platform/dos/process.h"
#include "shell/shell_app.h"
#include "shell/shell_files.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
    dos::SetArguments(argc, argv);
    if (argc < 6 || !shell::ValidInvocation(5, argv)) {
        std::fprintf(stderr,
                     "usage: shell_request_writer START WORK\\ PROGRAM\\ TOKEN WORD [FILE...]\n");
        return 2;
    }
    const shell::ShellPaths paths = shell::ShellPaths::FromArguments(argv);
    shell::ShellState state = shell::DefaultShellState(paths.startDir);
    state.archivePath = paths.startDir + "\\NEU.HBX";
    state.method = 4;
    state.sortKey = 1;
    state.fileMask = "*.TXT";
    state.password = "geheim";
    state.selectedCount = static_cast<std::uint16_t>(argc - 6);
    shell::WriteRequestFile(
        paths.RequestFile(),
        shell::MakeRequest(state, argv[5], std::vector<std::string>(argv + 6, argv + argc)));
    return 0;
}
