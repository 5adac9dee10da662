/*
 * Runs one child program at a time and puts the terminal back after it. The signal handler and the
 * waiting code share two variables: the signal that asked for a stop and the process id of the
 * running child. A stop signal is recorded and forwarded, and from then on a run reports that
 * signal instead of the program's own result. The terminal settings are taken once, at
 * construction, so the keeper must exist before the first program changes them.
 */
#include "launcher/program_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace launcher {
namespace {

volatile sig_atomic_t stopSignal = 0;
volatile pid_t runningChild = 0;

bool haveTerminal = false;
struct termios savedTerminal {};

// Runs as a signal handler, so it only touches the two volatile variables and calls kill, which is
// async-signal-safe. The test for a positive id matters: kill with 0 would signal the launcher's
// whole process group.
void PassOnAndStop(int signal) {
    stopSignal = signal;
    const pid_t child = runningChild;
    if (child > 0) ::kill(child, signal);
}

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Leaves the alternate screen, shows the cursor, ends mouse reporting and keypad mode, and
// resets the colours: what a full-screen program undoes when it ends normally.
constexpr char kScreenReset[] =
    "\033[0m\033[?25h\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1l\033>\033[?1049l\r\n";

}  // namespace

TerminalKeeper::TerminalKeeper() {
    // Without a terminal on standard input there is nothing to save, and Restore then does
    // nothing.
    haveTerminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    SetHandler(SIGINT, SIG_IGN);
    SetHandler(SIGQUIT, SIG_IGN);
    SetHandler(SIGTERM, PassOnAndStop);
    SetHandler(SIGHUP, PassOnAndStop);
}

TerminalKeeper::~TerminalKeeper() {
    SetHandler(SIGINT, SIG_DFL);
    SetHandler(SIGQUIT, SIG_DFL);
    SetHandler(SIGTERM, SIG_DFL);
    SetHandler(SIGHUP, SIG_DFL);
}

int TerminalKeeper::StopSignal() { return stopSignal; }

void TerminalKeeper::Restore(bool resetScreenModes) {
    if (!haveTerminal) return;
    if (resetScreenModes && ::isatty(STDOUT_FILENO)) {
        [[maybe_unused]] const ssize_t ignored =
            ::write(STDOUT_FILENO, kScreenReset, sizeof kScreenReset - 1);
    }
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
}

ProgramEnd TerminalKeeper::Run(const std::string& program, const std::vector<std::string>& args) {
    // A stop signal that came between two programs keeps the next one from starting.
    if (stopSignal != 0) return {false, stopSignal, true};
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // SIGTERM and SIGHUP wait until the child is known, so that one arriving just after the
    // fork is still passed on to it.
    sigset_t passedOn, previous;
    sigemptyset(&passedOn);
    sigaddset(&passedOn, SIGTERM);
    sigaddset(&passedOn, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &passedOn, &previous);
    const pid_t child = ::fork();
    if (child == 0) {
        // Ignored signals stay ignored across execv, so Ctrl-C would not reach the program without
        // this. SIGTERM and SIGHUP get their default before they are unblocked, so one pending
        // here ends the child instead of running the launcher's handler in it.
        SetHandler(SIGINT, SIG_DFL);
        SetHandler(SIGQUIT, SIG_DFL);
        SetHandler(SIGTERM, SIG_DFL);
        SetHandler(SIGHUP, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv failed; 127 tells the parent so. _exit skips the exit handlers
        // and stdio buffers copied from the launcher.
        _exit(127);
    }
    if (child > 0) runningChild = child;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0) return {false, 0, false};
    int status = 0;
    // A forwarded signal interrupts the wait, but the child still has to be collected, so the wait
    // is repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    runningChild = 0;

    ProgramEnd end;
    if (WIFEXITED(status)) {
        end = {true, WEXITSTATUS(status), WEXITSTATUS(status) != 127};
    } else {
        end = {false, WIFSIGNALED(status) ? WTERMSIG(status) : 0, true};
    }
    // A program that exited is taken to have left its screen modes in order; one ended by a signal
    // could not.
    Restore(!end.exited);
    if (stopSignal != 0) return {false, stopSignal, true};
    return end;
}

}  // namespace launcher
