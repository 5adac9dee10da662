/*
 * Forks child processes that run against a temporary DOS machine on the host's disk, waits for
 * them by polling, and turns what they leave into exit codes and screens. Start execs a program
 * with an environment of its own, while RunForked calls the engine inside a copy of the test
 * process. Both first remove the last run's dumps and state, so screens must be read before the
 * next run. The request file has to be in the work directory before the child starts; GoodEntries
 * goes through Run and so overwrites it.
 */
#include "tests/engine/engine_run.h"

#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/startup.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace engine_test {

namespace fs = std::filesystem;

TempMachine::TempMachine(std::uint32_t floppyCapacity)
    : machine_({{.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = floppyCapacity}}) {
    fs::create_directories(c() / "WORK");
}

std::vector<std::string> TempMachine::Files() const {
    std::vector<std::string> files;
    // A: is listed from its drive directory, one level above the disks, so names carry the disk
    // number, as in "a/1/".
    for (const fs::path& top : {c(), machine_.DriveDir('A')}) {
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string relative = fs::relative(entry.path(), machine_.root()).string();
            if (relative.rfind("c/WORK", 0) == 0) continue;
            // The slash tells directories from files and lets an empty directory show up in the
            // list.
            files.push_back(relative + (entry.is_directory() ? "/" : ""));
        }
    }
    // Directory iteration has no fixed order; sorting lets tests compare with a fixed list.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// A forked run that ends through exit() would run the leak check over the whole test
// process's heap; the forked copies are not what is being checked for leaks.
bool inForkedRun = false;

// The command line that Run gives the real engine, program name included. The closing null is not
// part of the count of 5 passed to SetArguments.
char* const kArguments[] = {const_cast<char*>("hbxengine"),  const_cast<char*>("C:\\"),
                            const_cast<char*>("C:\\WORK\\"), const_cast<char*>("C:\\WORK\\"),
                            const_cast<char*>("HB22"),       nullptr};

// The child's exit code, or -1 when it has not ended in time (a hang is killed, never waited
// for).
int WaitFor(pid_t child) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Reaps the killed child, which would otherwise stay a zombie.
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A death by signal is reported as shells do: SIGSEGV (11) gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::vector<std::string> TempMachine::Environment(const std::string& keys) const {
    return {
        "HBX_DRIVES=" + machine_.driveTable().string(),
        "HBX_MACHINE=" + machine_.stateFile().string(),
        "HBX_CONSOLE=headless",
        "HBX_SCREEN=" + screenFile().string(),
        "HBX_KEYS=" + keys,
        "ASAN_OPTIONS=detect_leaks=0",
    };
}

void TempMachine::WriteRequest(const formats::Request& request) const {
    testkit::WriteHostFile(c() / "WORK" / "rqstfHBX.&&&", formats::EncodeRequestFile(request));
}

void TempMachine::ForgetLastRun() const {
    fs::remove(screenFile());
    fs::remove(machine_.stateFile());
}

int TempMachine::RunForked(const formats::Request& request, const std::string& keys) const {
    WriteRequest(request);
    ForgetLastRun();
    // Output still buffered here would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        inForkedRun = true;
        // putenv keeps the pointer it is given, and the strings of this loop die with it, hence
        // the copies.
        for (const std::string& variable : Environment(keys)) putenv(strdup(variable.c_str()));
        unsetenv("HBX_SCREEN");
        if (chdir(c().c_str()) != 0) _exit(126);
        // The copy inherits the state the test process has already built up, so this comes after
        // the new variables are set and before the keys go in.
        dos::ReloadConfiguration();
        console::ResetHeadless();
        if (!console::InjectKeys(keys)) _exit(125);
        dos::SetArguments(5, const_cast<char**>(kArguments));
        // _exit skips the exit handlers and static destructors inherited from the test process.
        _exit(engine::RunEngine());
    }
    return WaitFor(child);
}

EngineRun TempMachine::Run(const formats::Request& request, const std::string& keys) const {
    WriteRequest(request);
    return RunProgram(HBX_ENGINE_PATH, {"C:\\", "C:\\WORK\\", "C:\\WORK\\", "HB22"}, keys);
}

// The caller must reap the returned child. The argument and environment strings are built before
// the fork and outlive the pointers taken from them; the child gets these variables alone, none of
// the test's own.
pid_t TempMachine::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& keys) const {
    ForgetLastRun();
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> environment = Environment(keys);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> args, envp;
        for (const std::string& argument : argv)
            args.push_back(const_cast<char*>(argument.c_str()));
        for (const std::string& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        if (chdir(c().c_str()) != 0) _exit(126);
        execve(program.c_str(), args.data(), envp.data());
        // Reached only when execve fails, since on success it does not return.
        _exit(127);
    }
    return child;
}

// Walks the entry headers in `bytes` to request a test of each offset, then counts the "CRC OK"
// texts. The engine reads the file at `archive`, so that must already hold the same bytes. Only
// the last dump is searched, so the result lines must all fit on it.
int TempMachine::GoodEntries(const std::string& archive,
                             std::span<const std::uint8_t> bytes) const {
    if (bytes.size() < formats::kArchiveHeaderSize) return -1;
    formats::Request request;
    request.word = "test";
    request.archivePath = archive;
    request.targetDir = "C:\\";
    const formats::ArchiveHeader header =
        formats::ReadArchiveHeader(bytes.first<formats::kArchiveHeaderSize>());
    formats::ArchiveWalk walk(header, static_cast<std::int64_t>(bytes.size()), true);
    formats::EntryHeader entry;
    while (!walk.atEnd()) {
        const auto at = static_cast<std::size_t>(walk.position());
        // Fewer bytes than a full header may remain: with 10 left, Step gets a span of 10.
        const std::size_t size = std::min(bytes.size() - at, formats::kEntryHeaderSize);
        if (walk.Step(bytes.subspan(at, size), entry) != formats::WalkStep::Entry) return -1;
        request.workList.push_back(formats::FormatOffsetRecord(static_cast<std::uint32_t>(at)));
    }
    const EngineRun run = Run(request);
    const std::string log = run.lastScreen();
    if (run.exitCode != 0 || log.find("Bad CRC") != std::string::npos) return -1;
    int good = 0;
    for (std::size_t at = log.find("CRC OK"); at != std::string::npos;
         at = log.find("CRC OK", at + 1)) {
        ++good;
    }
    return good;
}

// `killNow` is asked only while the child is unreaped, so its process id cannot have passed to
// another process. True also covers a run stopped at the 30-second deadline.
bool TempMachine::RunKilled(const formats::Request& request, const std::function<bool()>& killNow,
                            const std::string& keys) const {
    WriteRequest(request);
    const pid_t child = Start(HBX_ENGINE_PATH, {"C:\\", "C:\\WORK\\", "C:\\WORK\\", "HB22"}, keys);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (killNow() || std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return false;
}

EngineRun TempMachine::RunProgram(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const std::string& keys) const {
    EngineRun run;
    run.exitCode = WaitFor(Start(program, arguments, keys));
    const std::string dumps = testkit::ReadHostFile(screenFile());
    std::size_t start = 0;
    while (start < dumps.size()) {
        const std::size_t end = dumps.find("\f\n", start);
        // "AB\f\nCD" gives "AB" and "CD"; the last length, computed from npos, is clamped to the
        // end of the text. "AB\f\n" gives just "AB", and empty text no screens.
        run.screens.push_back(dumps.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return run;
}

}  // namespace engine_test

// LeakSanitizer calls this hook before its check and skips it on nonzero. ASAN_OPTIONS cannot do
// this for a forked copy, because the runtime read it when the test process started.
extern "C" int __lsan_is_turned_off() { return engine_test::inForkedRun ? 1 : 0; }
