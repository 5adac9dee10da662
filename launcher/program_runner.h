// Starting the package's programs on the launcher's terminal, with the terminal restored after
// each of them and on a signal to the launcher.
#pragma once

#include <string>
#include <vector>

#include "launcher/launcher.h"

namespace launcher {

// Remembers the terminal settings at construction and puts them back after every program, so a
// program that dies without restoring its screen leaves a usable terminal. Also installs the
// signal handling of the cycle: Ctrl-C and Ctrl-\ belong to the running program, SIGTERM and
// SIGHUP are passed on to it and end the cycle.
class TerminalKeeper {
public:
    TerminalKeeper();
    ~TerminalKeeper();
    TerminalKeeper(const TerminalKeeper&) = delete;
    TerminalKeeper& operator=(const TerminalKeeper&) = delete;

    // Runs `program` with `args` and waits for it; afterwards the terminal is as before. A
    // program that did not end by itself (a signal) also gets the screen modes reset.
    ProgramEnd Run(const std::string& program, const std::vector<std::string>& args);

    // The signal that asked the launcher to stop, or 0.
    static int StopSignal();

private:
    void Restore(bool resetScreenModes);
};

}  // namespace launcher
