// The printer port LPT1 of the DOS machine, provided on Linux.
//
// HBX_PRINTER (read at each printout) says where the bytes go:
//   a path        they are appended to that host file (created when missing)
//   "|command"    the command runs through /bin/sh with them on its standard input, its own
//                 output and errors discarded so that they do not cross the screen
//   unset         "|lpr" when lpr is on the PATH
// The port is "not ready" when neither works: no setting and no lpr, a file that cannot be
// opened or written, a command that cannot be started, stops reading or exits non-zero.
//
// One printout is one job: a Printout opens the port, takes its bytes and ends with Close.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace printer {

class Printout {
public:
    // Opens LPT1 for one printout.
    Printout();
    ~Printout();  // an open printout is closed
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;

    // Whether the port took every byte so far (false at once when it could not be opened).
    bool ready() const { return ready_; }
    // Sends the bytes; false when the port is not ready.
    bool Write(std::string_view bytes);
    // Ends the printout: the file closed, or the command's end awaited. Whether every byte
    // reached the printer (and the command exited with 0).
    bool Close();

private:
    bool OpenFile(const std::string& path);
    bool StartCommand(const std::string& command);

    int fd_ = -1;
    pid_t command_ = -1;
    bool ready_ = false;
    bool closed_ = false;
    std::optional<struct sigaction> savedPipeAction_;  // SIGPIPE ignored while a command prints
};

}  // namespace printer
