// hbxcli's exit codes, and how a run's results come to one: the most serious of them.
//
//   0 ok, 1 warnings (an entry skipped, a name refused, a file left out), 2 damaged data or a
//   bad check value, 3 wrong or missing password, 7 usage error, 8 out of memory, 9 a file that
//   cannot be opened, read, created or written, 130 interrupted.
#pragma once

#include <string>

#include "engine/archiver.h"

namespace cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitWarnings = 1,
    kExitDamaged = 2,
    kExitPassword = 3,
    kExitUsage = 7,
    kExitNoMemory = 8,
    kExitCannotOpen = 9,
    kExitInterrupted = 130,
};

// The text of the exit codes for --help and the manual page.
extern const char kExitCodesText[];

class ExitStatus {
public:
    void Raise(int code) { code_ = std::max(code_, code); }
    // Every entry's result, the notices and a fatal error of `result`; `interrupted`: the cancel
    // flag was set.
    void Take(const engine::Result& result, bool interrupted);
    int code() const { return code_; }

private:
    int code_ = kExitOk;
};

// The exit code of a fatal error, and its English text for standard error.
int ExitCodeOf(const common::FatalError& error);
std::string FatalText(const common::FatalError& error);

}  // namespace cli
