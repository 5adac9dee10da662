/*
 * Saves the terminal's modes, puts them back on a normal end or a fatal signal, and judges or
 * refuses unsuitable terminals. RestoreTerminalOnSignals fills the globals that OnSignal and
 * RestoreSavedTerminalModes read, so it has to run before a back end changes the modes. Without
 * saved modes a restore does nothing.
 */
#include "platform/console/terminal_support.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace console {
namespace {

struct termios g_savedModes;
bool g_modesSaved = false;
// Only the pointer is kept, so the string must live as long as the handlers can run.
const char* g_resetSequence = "";

constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                            SIGABRT, SIGBUS,  SIGFPE, SIGILL};

// Async-signal-safe: write, tcsetattr, signal, raise.
void OnSignal(int sig) {
    const ssize_t ignored = write(STDOUT_FILENO, g_resetSequence, std::strlen(g_resetSequence));
    (void)ignored;
    // TCSAFLUSH waits until the reset sequence is out and drops unread input, which the shell
    // would otherwise receive.
    if (g_modesSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedModes);
    // The signal is blocked while its handler runs, so the raised one ends the process on return,
    // with that signal as its status.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

bool SpeakerRingsBell() {
    const char* setting = std::getenv("HBX_SPEAKER");
    return setting == nullptr || std::strcmp(setting, "off") != 0;
}

// The last text is split after \x9F because the hex escape would also take the e of "ern" as a
// digit.
std::vector<std::string> TooSmallMessage(int columns, int rows) {
    return {"Das Terminal ist zu klein: " + std::to_string(columns) + " x " + std::to_string(rows) +
                ".",
            "Hyperbale braucht mindestens 80 x 25 Zeichen.",
            "Bitte das Fenster vergr\xC3\xB6\xC3\x9F"
            "ern."};
}

bool CannotPlaceCursor(const char* terminalType) {
    return terminalType != nullptr && std::string_view(terminalType) == "dumb";
}

void RefuseTerminalType(const char* terminalType) {
    std::fprintf(stderr,
                 "Das Terminal \"%s\" kann den Cursor nicht setzen.\n"
                 "Hyperbale braucht ein Terminal mit Bildschirmsteuerung, z. B. TERM=xterm.\n",
                 terminalType);
    std::exit(1);
}

void RestoreTerminalOnSignals(const char* resetSequence) {
    g_resetSequence = resetSequence;
    g_modesSaved = tcgetattr(STDIN_FILENO, &g_savedModes) == 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        struct sigaction previous;
        // A signal the parent set to be ignored (nohup, a background job) stays ignored.
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

void RestoreSavedTerminalModes() {
    if (g_modesSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedModes);
}

}  // namespace console
