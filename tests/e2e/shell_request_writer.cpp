// Stands in for the first run of hbx in the launcher's cycle: writes a request through the
// shell's own request writer and ends, as the shell does after a command.
//
//   shell_request_writer START WORK\ PROGRAM\ TOKEN WORD ARCHIVE TARGET [ITEM...]
//
// The first four are the arguments of hbx; each ITEM is one work-list record, "offset:N" an
// entry offset as the extract and test commands write it.
#include <cstdio>
#include <cstdlib>

#include "formats/request_file.h"
#include "platform/dos/process.h"
#include "shell/shell_app.h"
#include "shell/shell_files.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
    dos::SetArguments(argc, argv);
    if (argc < 8 || !shell::ValidInvocation(5, argv)) {
        std::fprintf(stderr,
                     "usage: shell_request_writer START WORK\\ PROGRAM\\ TOKEN WORD ARCHIVE "
                     "TARGET [ITEM...]\n");
        return 2;
    }
    const shell::ShellPaths paths = shell::ShellPaths::FromArguments(argv);
    shell::ShellState state = shell::DefaultShellState(paths.startDir);
    state.archivePath = argv[6];
    state.targetDir = argv[7];
    state.method = 4;
    state.askBeforeOverwrite = false;
    state.fileMask = "*.TXT";
    state.password = "geheim";
    std::vector<std::string> workList;
    for (int i = 8; i < argc; ++i) {
        const std::string item = argv[i];
        workList.push_back(item.starts_with("offset:")
                               ? formats::FormatOffsetRecord(
                                     static_cast<std::uint32_t>(std::atol(item.c_str() + 7)))
                               : item);
    }
    state.selectedCount = static_cast<std::uint16_t>(workList.size());
    shell::WriteRequestFile(paths.RequestFile(), shell::MakeRequest(state, argv[5], workList));
    return 0;
}
