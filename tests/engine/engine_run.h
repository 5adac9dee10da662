// Runs the real hbxengine on a temporary DOS machine of the kit with the headless console:
// C: with the work directory C:\WORK (current directory C:\), A: a removable drive with
// disk 1. While it lives, the test process's own DOS layer is on that machine too, for the
// tests that call the engine's parts in this process.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/request_file.h"
#include "tests/kit/kit.h"

namespace engine_test {

struct EngineRun {
    int exitCode = -1;
    std::vector<std::string> screens;  // every dump, 25 lines each
    std::string lastScreen() const { return screens.empty() ? std::string() : screens.back(); }
};

class TempMachine {
public:
    explicit TempMachine(std::uint32_t floppyCapacity = 1457664);

    std::filesystem::path c() const { return machine_.DriveDir('C'); }
    std::filesystem::path a() const { return machine_.DiskDir('A'); }

    // Every file below C: and A: (relative host paths, sorted), the work directory left out.
    std::vector<std::string> Files() const;

    // Writes the request (work directory C:\WORK\) and runs the engine with `keys`.
    EngineRun Run(const formats::Request& request, const std::string& keys = "") const;
    // Runs `program` with `arguments` from C:\ with `keys`, as Run runs the engine; a run that
    // does not end within its time is killed (exit code -1).
    EngineRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& keys) const;
    // The same in a forked copy of this process (no screen dumps): many runs in little time.
    // Returns the exit code, or -1 when the run did not end within its time.
    int RunForked(const formats::Request& request, const std::string& keys = "") const;
    // Tests every entry of the archive `archive` (a DOS path), whose bytes are `bytes`, with
    // the engine: the number of good checks, -1 for damage, a bad check or a failed run.
    int GoodEntries(const std::string& archive, std::span<const std::uint8_t> bytes) const;
    // Runs the engine as Run does and kills it with SIGKILL as soon as `killNow`
    // says so, asked every few microseconds; whether it was killed (false: it ended first).
    bool RunKilled(const formats::Request& request, const std::function<bool()>& killNow,
                   const std::string& keys = "") const;

private:
    std::vector<std::string> Environment(const std::string& keys) const;
    void WriteRequest(const formats::Request& request) const;
    // Removes the screen dumps and the machine state of the run before.
    void ForgetLastRun() const;
    // Starts `program` with `arguments` from C:\ as RunProgram does; its process id.
    pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& keys) const;
    std::filesystem::path screenFile() const { return machine_.root() / "screen"; }
    testkit::DosMachine machine_;
};

}  // namespace engine_test
