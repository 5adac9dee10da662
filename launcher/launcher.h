// hbxrun: runs the package's work cycle on a Linux terminal.
//
// The launcher prepares what the DOS programs expect to find (a program directory with HBX.CFG,
// HBX.HLP and XSTUB.OVL, a private work directory, the DOS machine state with the start
// directory current) and then alternates the shell hbx and the engine hbxengine: after every
// request of the shell but "quit" (and "reset", which only restarts the shell) the engine runs
// once. Each program gets the same four arguments. The terminal is restored after every
// program, so a crash leaves a usable terminal and a message saying what happened.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace launcher {

// How a child program ended.
struct ProgramEnd {
    bool exited = false;  // false: ended by a signal, or could not be started
    int code = 0;         // exit code, or the signal number
    bool started = true;
};

// Runs one program with its arguments and waits for it; a test passes its own.
using ProgramRunner =
    std::function<ProgramEnd(const std::string& program, const std::vector<std::string>& args)>;

struct CycleSetup {
    std::string shellProgram;            // host path of hbx
    std::string engineProgram;           // host path of hbxengine
    std::string requestFile;             // host path of rqstfHBX.&&&
    std::vector<std::string> arguments;  // the four arguments of both programs
};

// Runs shell and engine until the shell asks to quit. Returns the launcher's exit code: 0 after
// "quit", 1 when the cycle stopped early (a message on standard error says why). The engine is
// started only after the shell ended normally, so a request left over from a failed shell run
// is never carried out. The password record of the request file is emptied before the first
// start of the shell (a run killed before its end left it there) and at every end. A request
// file that is a symbolic link or belongs to another user stops the cycle, untouched.
int RunCycle(const CycleSetup& setup, const ProgramRunner& run);

}  // namespace launcher
