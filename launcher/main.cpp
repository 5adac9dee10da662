// hbxrun [startdir]: runs the package in this terminal, starting in startdir (default: the
// current directory).
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/directories.h"
#include "launcher/launcher.h"
#include "launcher/machine_setup.h"
#include "launcher/program_runner.h"

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "hbxrun: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "Aufruf: hbxrun [Startverzeichnis]\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (::realpath(argc == 2 ? argv[1] : ".", resolved) == nullptr) {
        return Fail(std::string("Startverzeichnis nicht gefunden: ") + (argc == 2 ? argv[1] : "."));
    }
    struct stat info {};
    if (::stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) {
        return Fail(std::string("kein Verzeichnis: ") + resolved);
    }

    launcher::LaunchDirectories dirs;
    dirs.startDir = resolved;
    dirs.binDir = launcher::OwnProgramDir();
    dirs.programDir = launcher::UserConfigDir();
    dirs.workDir = launcher::UserWorkDir();
    if (auto error =
            launcher::PrepareProgramDir(dirs.programDir, dirs.binDir + "/../data", dirs.binDir)) {
        return Fail(*error);
    }
    if (auto error = launcher::PrepareWorkDir(dirs.workDir)) return Fail(*error);

    launcher::CycleSetup setup;
    if (auto error = launcher::PrepareMachine(dirs, setup)) return Fail(*error);

    launcher::TerminalKeeper terminal;
    return launcher::RunCycle(
        setup, [&terminal](const std::string& program, const std::vector<std::string>& args) {
            return terminal.Run(program, args);
        });
}
