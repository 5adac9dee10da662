// hbx START WORK\ PROGRAM\ TOKEN: the shell of the package, started by the launcher.
#include <cstdio>

#include "common/io_errors.h"
#include "platform/dos/process.h"
#include "shell/shell_app.h"

int main(int argc, char** argv) {
    dos::SetArguments(argc, argv);
    if (!shell::ValidInvocation(argc, argv)) {
        std::printf("\n%s\n", shell::kInvalidInvocationText);
        return shell::kInvalidInvocationExitCode;
    }
    shell::TShellApp app(shell::ShellPaths::FromArguments(argv));
    const std::optional<common::FatalError> fatal = app.Run();
    return fatal ? common::FatalEnd(app.io(), *fatal) : 0;
}
