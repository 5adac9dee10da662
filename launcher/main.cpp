// hbxrun [startdir]: runs the package in this terminal, starting in startdir (default: the
// current directory).
// hbxrun --disk [A:|B:] [N]: puts disk N (default: the next one) into a removable drive
// (default: the one used last), as Ctrl-F4 does inside the programs.
// hbxrun --disks: the disks of each removable drive with the files on them.
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "launcher/directories.h"
#include "launcher/disk_commands.h"
#include "launcher/launcher.h"
#include "launcher/machine_setup.h"
#include "launcher/program_runner.h"
#include "usage/standard_options.h"

namespace {

constexpr usage::ProgramHelp kHelp{
    "hbxrun",
    "[STARTDIR]\n"
    "--disk [A:|B:] [N]\n"
    "--disks",
    "Runs Hyperbale, the file archiver, in this terminal: the shell hbx, and the\n"
    "packer hbxengine after each of its requests, until the shell quits (Alt+Q).",
    "  STARTDIR            where the shell starts (default: the current directory)\n"
    "  --disk [A:|B:] [N]  put disk N (default: the next one) into a removable drive\n"
    "                      (default: the one used last), as Ctrl-F4 does inside the\n"
    "                      programs; a new disk is blank\n"
    "  --disks             list the disks of each removable drive with their files"};

int Fail(const std::string& text) {
    std::fprintf(stderr, "hbxrun: %s\n", text.c_str());
    return 1;
}

// The work directory made ready; a directory emptied on the way is told on standard error.
std::optional<std::string> PrepareWorkDir(const std::string& workDir) {
    std::string notice;
    std::optional<std::string> error = launcher::PrepareWorkDir(workDir, &notice);
    if (!notice.empty()) std::fprintf(stderr, "hbxrun: %s\n", notice.c_str());
    return error;
}

int Usage() {
    std::fprintf(stderr,
                 "Aufruf: hbxrun [Startverzeichnis]\n       hbxrun --disk [A:|B:] [Nummer]\n"
                 "       hbxrun --disks\n");
    return 2;
}

// A drive letter "A:" (or "A"), upper-cased; 0 when the word is none.
char DriveWord(const std::string& word) {
    const bool drive = (word.size() == 1 || (word.size() == 2 && word[1] == ':')) &&
                       std::isalpha(static_cast<unsigned char>(word[0]));
    return drive ? static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))) : 0;
}

// A disk number of digits only; -1 when the word is none.
int DiskWord(const std::string& word) {
    int disk = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), disk);
    return !word.empty() && error == std::errc() && end == word.data() + word.size() ? disk : -1;
}

int ChangeDisk(int argc, char** argv) {
    char letter = 0;
    int disk = 0;
    int at = 2;
    if (at < argc && DriveWord(argv[at]) != 0) letter = DriveWord(argv[at++]);
    if (at < argc) {
        disk = DiskWord(argv[at++]);
        if (disk < 1) return Usage();
    }
    if (at < argc) return Usage();
    const std::string workDir = launcher::UserWorkDir();
    if (auto error = PrepareWorkDir(workDir)) return Fail(*error);
    std::string report;
    if (auto error = launcher::ChangeDisk(workDir, letter, disk, report)) return Fail(*error);
    std::printf("%s\n", report.c_str());
    return 0;
}

int ListDisks(int argc) {
    if (argc != 2) return Usage();
    const std::string workDir = launcher::UserWorkDir();
    if (auto error = launcher::PrepareWorkDir(workDir)) return Fail(*error);
    std::fputs(launcher::ListDisks(workDir).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    if (argc >= 2 && std::string(argv[1]) == "--disk") return ChangeDisk(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--disks") return ListDisks(argc);
    if (argc > 2) return Usage();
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
    if (auto error = launcher::PrepareProgramDir(dirs.programDir,
                                                 launcher::InstalledFileDirs(dirs.binDir))) {
        return Fail(*error);
    }
    if (auto error = PrepareWorkDir(dirs.workDir)) return Fail(*error);

    launcher::CycleSetup setup;
    if (auto error = launcher::PrepareMachine(dirs, setup)) return Fail(*error);

    launcher::TerminalKeeper terminal;
    return launcher::RunCycle(
        setup, [&terminal](const std::string& program, const std::vector<std::string>& args) {
            return terminal.Run(program, args);
        });
}
