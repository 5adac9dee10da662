/*
 * Asks a question on /dev/tty and reads one line of answer, so that prompt and answer work even
 * when standard output or standard error is redirected.
 */
#include "cli/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace cli {

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

std::optional<std::string> AskTerminal(std::string_view prompt, bool echo) {
    if (!InputIsTerminal()) return std::nullopt;
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return std::nullopt;
    termios saved{};
    // Echo is switched off only if the old settings could be read, since they must be put back
    // afterwards.
    const bool hide = !echo && ::tcgetattr(tty, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    [[maybe_unused]] const ssize_t shown = ::write(tty, prompt.data(), prompt.size());
    std::string line;
    bool complete = false;
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(tty, &c, 1);
        if (got == 1 && c != '\n') {
            line += c;
            continue;
        }
        complete = got == 1;  // 0: end of input; -1: interrupted or failed
        break;
    }
    // Done before the test for a complete line, so that an interrupted read leaves the terminal
    // echoing again. The user's own newline was not shown, so one is written.
    if (hide) {
        ::tcsetattr(tty, TCSAFLUSH, &saved);
        [[maybe_unused]] const ssize_t newline = ::write(tty, "\n", 1);
    }
    ::close(tty);
    if (!complete) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace cli
