// hbx START WORK\ PROGRAM\ TOKEN: the shell of the package, started by the launcher.
#include <cstdio>

#include "common/io_errors.h"
#include "common/secrets.h"
#include "platform/dos/process.h"
#include "shell/shell_app.h"
#include "usage/standard_options.h"

namespace {

constexpr usage::ProgramHelp kHelp{
    "hbx", "STARTDIR WORKDIR\\ PROGRAMDIR\\ HB22",
    "The full-screen shell of Hyperbale. hbxrun starts it with these four\n"
    "arguments; any other call is refused.",
    "  STARTDIR     the directory the shell starts in, a DOS path\n"
    "  WORKDIR\\     the work directory, a DOS path ending in \\ (the request file)\n"
    "  PROGRAMDIR\\  the program directory, a DOS path ending in \\ (HBX.CFG, HBX.HLP)\n"
    "  HB22         the invocation token"};

}  // namespace

int main(int argc, char** argv) {
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    dos::SetArguments(argc, argv);
    if (!shell::ValidInvocation(argc, argv)) {
        std::printf("\n%s\n", shell::kInvalidInvocationText);
        return shell::kInvalidInvocationExitCode;
    }
    common::KeepMemoryPrivate();  // a password typed, or read back from the request file
    shell::TShellApp app(shell::ShellPaths::FromArguments(argv));
    const std::optional<common::FatalError> fatal = app.Run();
    return fatal ? common::FatalEnd(app.io(), *fatal) : 0;
}
