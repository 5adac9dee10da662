// What the fuzz targets that run a program's code on files share:
//
//   FuzzMachine  a DOS machine of the test kit for the whole process, in a RAM-backed
//                temporary directory, emptied before each input; a headless console with the
//                keys of the run; a check that the run left no file handle open
//   KeyScript    the keys of a run from fuzz bytes, closed by the answers that end every wait
//   Finding      the end of a run that broke a rule the target checks (a sanitizer report is
//                the other kind of finding)
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/kit/kit.h"

namespace fuzz {

[[noreturn]] void Finding(const std::string& what);

// One key of `alphabet` (key-script tokens) for each byte, then `closing` `repeats` times. The
// headless console ends the process when a program waits for a key that is not there; the
// closing keys end every wait of the program under test, so a run that still asks after them
// asks without end, and that is a finding.
std::string KeyScript(std::span<const std::uint8_t> bytes,
                      std::span<const std::string_view> alphabet, std::string_view closing,
                      int repeats = 40);

class FuzzMachine {
public:
    explicit FuzzMachine(const std::vector<testkit::DriveLine>& drives);

    // Before an input: every drive empty (a removable one holds an empty disk 1), the current
    // directory C:\, the DOS layer reloaded, a fresh headless console with `keys` and Ctrl-F4
    // opening the disk prompt, and the open file handles counted.
    void Start(const std::string& keys);
    // After it: a finding when a file handle is open that was not before. With
    // HBX_FUZZ_SCREENS set, the last screen goes to standard error (to see what a run did).
    void Finish() const;

    // Host files of DOS paths on the machine's drives (directories made as needed).
    std::filesystem::path Host(std::string_view dosPath) const {
        return machine_.HostPath(dosPath);
    }
    void Write(std::string_view dosPath, std::span<const std::uint8_t> bytes) const;
    void Write(std::string_view dosPath, std::string_view text) const;
    void MakeDirectory(std::string_view dosPath) const;

    const testkit::DosMachine& machine() const { return machine_; }

private:
    struct RamTemp {
        RamTemp();
        testkit::ScopedEnv tmpdir;
    };
    RamTemp ramTemp_;  // first: the machine's directory is made while it lives
    testkit::DosMachine machine_;
    std::vector<testkit::DriveLine> drives_;
    std::size_t handlesBefore_ = 0;
};

}  // namespace fuzz
