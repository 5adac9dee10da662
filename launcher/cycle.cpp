#include <cstdio>

#include "launcher/launcher.h"
#include "launcher/request_word.h"

namespace launcher {
namespace {

void Report(const std::string& text) { std::fprintf(stderr, "hbxrun: %s\n", text.c_str()); }

std::string Describe(const std::string& program, const ProgramEnd& end) {
    if (!end.started) return program + " konnte nicht gestartet werden";
    if (end.exited) return program + " endete mit Exit-Code " + std::to_string(end.code);
    return program + " wurde durch Signal " + std::to_string(end.code) + " abgebrochen";
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Empties the password record; false, with its message, when that failed.
bool ClearPassword(const CycleSetup& setup) {
    if (ClearPasswordRecord(setup.requestFile)) return true;
    Report("das Passwort in " + setup.requestFile + " konnte nicht gelöscht werden");
    return false;
}

int EndCycle(const CycleSetup& setup, int code) {
    ClearPassword(setup);
    return code;
}

}  // namespace

int RunCycle(const CycleSetup& setup, const ProgramRunner& run) {
    const std::string shellName = BaseName(setup.shellProgram);
    const std::string engineName = BaseName(setup.engineProgram);
    // A run ended by a signal or a crash left its password behind: gone before the shell
    // restores its state from the file.
    if (auto refused = MakeRequestFilePrivate(setup.requestFile)) {
        Report(*refused + "; der Ablauf wurde nicht gestartet.");
        return 1;
    }
    if (!ClearPassword(setup)) return 1;
    for (;;) {
        const ProgramEnd shell = run(setup.shellProgram, setup.arguments);
        if (auto refused = MakeRequestFilePrivate(setup.requestFile)) {
            Report(*refused + "; der Ablauf wurde angehalten.");
            return 1;
        }
        if (!shell.exited || shell.code != 0) {
            // The request file still holds the request before this run: never carry it out again.
            Report(Describe(shellName, shell) + "; der Ablauf wurde angehalten.");
            return EndCycle(setup, 1);
        }
        const std::optional<std::string> word = ReadRequestWord(setup.requestFile);
        if (!word) {
            Report("die Anfragedatei " + setup.requestFile +
                   " ist nicht lesbar; der Ablauf wurde angehalten.");
            return EndCycle(setup, 1);
        }
        if (*word == "quit") return EndCycle(setup, 0);
        if (*word == "reset") continue;

        const ProgramEnd engine = run(setup.engineProgram, setup.arguments);
        // Exit codes 1 (a fatal error) and 2 (failed entries) are the engine's own ends after a
        // reported failure; the shell goes on.
        if (!engine.exited || engine.code < 0 || engine.code > 2) {
            Report(Describe(engineName, engine) + "; der Ablauf wurde angehalten.");
            return EndCycle(setup, 1);
        }
    }
}

}  // namespace launcher
