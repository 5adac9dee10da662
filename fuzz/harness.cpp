#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "common/disk_change.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRamDirectory = "/dev/shm";

std::size_t OpenHandles() {
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

}  // namespace

void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

std::string KeyScript(std::span<const std::uint8_t> bytes,
                      std::span<const std::string_view> alphabet, std::string_view closing,
                      int repeats) {
    std::string script;
    const auto add = [&script](std::string_view token) {
        if (!script.empty()) script += ' ';
        script += token;
    };
    for (const std::uint8_t byte : bytes) add(alphabet[byte % alphabet.size()]);
    for (int i = 0; i < repeats; ++i) add(closing);
    return script;
}

// The machine's many small files are written and removed for every input: in memory where the
// host has a RAM file system and no temporary directory is asked for.
FuzzMachine::RamTemp::RamTemp() {
    std::error_code error;
    if (std::getenv("TMPDIR") == nullptr && fs::is_directory(kRamDirectory, error))
        tmpdir.Set("TMPDIR", kRamDirectory);
}

FuzzMachine::FuzzMachine(const std::vector<testkit::DriveLine>& drives)
    : machine_(drives), drives_(drives) {
    ramTemp_.tmpdir.Restore();
}

void FuzzMachine::Start(const std::string& keys) {
    for (const testkit::DriveLine& drive : drives_) fs::remove_all(machine_.DriveDir(drive.letter));
    fs::remove(machine_.stateFile());
    // UseDrives makes the directories again and reloads the DOS layer, so that nothing it
    // remembers of the last input's files remains.
    machine_.UseDrives(drives_);
    if (dos::ChangeDirectory("C:\\") != dos::errNone) Finding("C:\\ cannot be entered");
    console::ResetHeadless();
    if (!console::InjectKeys(keys)) Finding("bad key script: " + keys);
    console::SetDiskChangeHook(common::MachineDiskChange());
    // The DOS layer opens its process-wide handle for change notifications with its first
    // listing; list C:\ before counting, so that only what the run leaves open is counted.
    dos::SearchRec listed;
    dos::FindFirst("C:\\*.*", dos::faAnyFile, listed);
    handlesBefore_ = OpenHandles();
}

void FuzzMachine::Finish() const {
    if (std::getenv("HBX_FUZZ_SCREENS") != nullptr)
        std::fprintf(stderr, "%s\f\n", console::DumpText().c_str());
    if (OpenHandles() > handlesBefore_) Finding("a file handle was left open");
}

void FuzzMachine::Write(std::string_view dosPath, std::span<const std::uint8_t> bytes) const {
    testkit::WriteHostFile(Host(dosPath), bytes);
}

void FuzzMachine::Write(std::string_view dosPath, std::string_view text) const {
    testkit::WriteHostFile(Host(dosPath), text);
}

void FuzzMachine::MakeDirectory(std::string_view dosPath) const {
    fs::create_directories(Host(dosPath));
}

}  // namespace fuzz
