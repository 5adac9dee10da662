/*
 * Sends bytes to the destination HBX_PRINTER names, either appended to a file or piped into a
 * shell command. The constructor picks and opens it, after which Write and Close work on the one
 * descriptor fd_, whichever kind it is. ready_ carries the outcome: once a write fails, later
 * writes do nothing and Close reports false. Close also waits for the command, so its result
 * covers the exit status, and the destructor calls it as well. While a command's printout is open,
 * SIGPIPE is ignored in the whole process; Close puts the saved action back.
 */
#include "platform/printer/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace printer {
namespace {

constexpr char kDefaultCommand[] = "lpr";

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH means the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// What HBX_PRINTER asks for: a command (after "|"), a file, or nothing at all.
struct Destination {
    enum class Kind { None, File, Command } kind = Kind::None;
    std::string target;
};

Destination Configured() {
    const char* setting = std::getenv("HBX_PRINTER");
    // Unset and empty differ: unset tries the default command, empty means no printer. "|lpr -h"
    // gives the command "lpr -h", and "out.prn" gives a file.
    if (setting == nullptr) {
        if (OnPath(kDefaultCommand)) return {Destination::Kind::Command, kDefaultCommand};
        return {};
    }
    const std::string value = setting;
    if (value.empty()) return {};
    if (value[0] == '|') return {Destination::Kind::Command, value.substr(1)};
    return {Destination::Kind::File, value};
}

}  // namespace

Printout::Printout() {
    const Destination destination = Configured();
    switch (destination.kind) {
        case Destination::Kind::None: break;
        case Destination::Kind::File: ready_ = OpenFile(destination.target); break;
        case Destination::Kind::Command: ready_ = StartCommand(destination.target); break;
    }
}

Printout::~Printout() { Close(); }

// A pipe or a device with nobody reading must not stop the shell: the file is opened without
// waiting, then written normally.
bool Printout::OpenFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    struct stat st {};
    // On failure the descriptor stays in fd_, and Close releases it.
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    const int flags = ::fcntl(fd_, F_GETFL);
    // With O_NONBLOCK left on, a slow device would answer EAGAIN, which Write takes for a failure.
    return flags >= 0 && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool Printout::StartCommand(const std::string& command) {
    int pipeFds[2];
    // Close-on-exec keeps the child from inheriting the write end; holding it, the command would
    // never see the end of its input.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    // A command that stops reading ends the printout with EPIPE, not the shell with SIGPIPE.
    savedPipeAction_.emplace();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &*savedPipeAction_);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard input does not carry the close-on-exec flag, so it survives into
    // the shell.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts with SIGPIPE as it should have it, not as ignored here.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    const int spawned = posix_spawn(&command_, "/bin/sh", &actions, &attributes,
                                    const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[0]);
    fd_ = pipeFds[1];
    // Without a child Close must not wait for one; it still closes the pipe through fd_.
    if (spawned != 0) command_ = -1;
    return spawned == 0;
}

bool Printout::Write(std::string_view bytes) {
    while (ready_ && !bytes.empty()) {
        // A pipe may take only part of the bytes, so the loop goes on with the rest; an
        // interrupted call is simply repeated.
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            ready_ = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return ready_;
}

bool Printout::Close() {
    // A second call, such as the destructor's after an explicit Close, repeats the first result.
    if (closed_) return ready_;
    closed_ = true;
    // The pipe must be closed before the wait: a command that reads to the end of its input would
    // otherwise never exit.
    if (fd_ >= 0 && ::close(fd_) != 0) ready_ = false;
    fd_ = -1;
    if (command_ > 0) {
        int status = 0;
        while (::waitpid(command_, &status, 0) < 0 && errno == EINTR) {}
        // Death by a signal counts as failure, as does a nonzero status such as the shell's 127
        // for an unknown command.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ready_ = false;
        command_ = -1;
    }
    if (savedPipeAction_) {
        ::sigaction(SIGPIPE, &*savedPipeAction_, nullptr);
        savedPipeAction_.reset();
    }
    return ready_;
}

}  // namespace printer
