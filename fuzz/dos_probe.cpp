/*
 * Makes the DOS layer's calls on whatever configuration is loaded and checks the answers that can
 * be checked. A call may fail, but a path it returns with success must have the right form and
 * stay inside its drive. The caller has to load the state and table first and supply directories
 * that may be written to, because files and directories are created in them. The probe ends by
 * saving the state and loading it again, so it also replaces the state file.
 */
#include "fuzz/dos_probe.h"

#include <string>

#include "fuzz/harness.h"
#include "platform/dos/dos.h"

namespace fuzz {
namespace {

// Paths relative to the current directory, to a drive's own directory and to the root.
// "C:SUB\..\..\W" climbs one level more than it descends, which tests the stop at the root.
constexpr std::string_view kPaths[] = {
    "X.TXT", "..\\Y.TXT", "A:Z", "C:SUB\\..\\..\\W", "\\", ".", "D:", "B:\\", "SUB\\.\\N.TXT",
};
// Bounds the search, so neither a crowded host directory nor a search that never ends can stall
// the run.
constexpr std::size_t kMostFound = 64;

void CheckFullPath(std::string_view path, std::string_view from) {
    // The length is tested first, since the three index reads need it.
    const bool form =
        path.size() >= 3 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':' && path[2] == '\\';
    if (!form || path.size() > dos::kMaxPath || path.find("\\\\") != std::string_view::npos ||
        path.find("\\..") != std::string_view::npos) {
        Finding("not a full DOS path: \"" + std::string(path) + "\" from \"" + std::string(from) +
                "\"");
    }
}

// The host path lies in the directory of the drive the DOS path names.
void CheckHostPath(std::string_view dosPath, const std::string& host) {
    // 0 matches no drive letter, so a path that maps to the host but cannot be expanded is
    // compared with nothing.
    char letter = 0;
    std::string full;
    if (dos::ExpandPath(dosPath, full) == dos::errNone) letter = full[0];
    for (const dos::Drive& drive : dos::Drives()) {
        if (drive.letter != letter) continue;
        const std::string& dir = drive.hostDir;
        // A common prefix is not enough: for a drive at /r/C, the path /r/CX/A starts the same but
        // lies outside, so a slash must follow. The root directory "/" already ends in its slash
        // and is let through separately.
        const bool inside = host.compare(0, dir.size(), dir) == 0 &&
                            (host.size() == dir.size() || host[dir.size()] == '/' || dir == "/") &&
                            host.find("/../") == std::string::npos && !host.ends_with("/..");
        if (!inside) Finding("\"" + std::string(dosPath) + "\" maps outside its drive: " + host);
        return;
    }
}

void ProbePath(std::string_view path) {
    std::string full;
    if (dos::ExpandPath(path, full) == dos::errNone) CheckFullPath(full, path);
    std::string host;
    if (dos::DosToHostPath(path, host) == dos::errNone) CheckHostPath(path, host);
}

void ProbeCurrentDirectories() {
    // The length is given because the text starts with a zero byte; without it the view would be
    // empty and no drive would be asked.
    for (const char drive : std::string_view("\0ABCDQ", 6)) {
        std::string path;
        if (dos::GetCurrentDirectory(drive, path) == dos::errNone) CheckFullPath(path, "current");
    }
}

void ProbeFiles() {
    dos::SearchRec found;
    std::size_t count = 0;
    for (dos::Error error = dos::FindFirst("*.*", dos::faAnyFile, found);
         error == dos::errNone && count < kMostFound; error = dos::FindNext(found)) {
        ++count;
    }
    dos::File file;
    if (dos::Create("NEU.TXT", file) == dos::errNone) {
        std::uint32_t written = 0;
        file.Write("neu", 3, written);
        file.Close();
    }
    // Removed only if this call made it, so a directory that was there before is left alone.
    if (dos::MakeDirectory("NEUES") == dos::errNone) dos::RemoveDirectory("NEUES");
}

}  // namespace

void ProbeMachine() {
    ProbeCurrentDirectories();
    dos::CurrentDisk('A');
    dos::ChangeDisk();  // the drive the state names as used last
    for (const std::string_view path : kPaths) ProbePath(path);
    ProbeFiles();
    // The results are not looked at; these calls can show only a crash or a sanitizer report.
    for (std::uint8_t drive = 0; drive <= 4; ++drive) dos::DiskFree(drive);
    // If SUB does not exist, the first call fails and ".." starts from the unchanged directory.
    // Either way the directories are checked again afterwards.
    dos::ChangeDirectory("SUB");
    dos::ChangeDirectory("..");
    ProbeCurrentDirectories();
    ProbePath("X.TXT");

    // What the state file keeps comes back as it was.
    std::string before;
    // The error is kept along with the path, so a drive without a current directory passes if it
    // fails the same way after reloading. Saving has to come before reloading, or the changes made
    // above would be lost.
    const dos::Error was = dos::GetCurrentDirectory(0, before);
    dos::SaveMachineState();
    dos::ReloadConfiguration();
    std::string after;
    if (dos::GetCurrentDirectory(0, after) != was || after != before)
        Finding("the saved state reads back as " + after + " in place of " + before);
}

void CheckDriveTable() {
    char last = 0;
    for (const dos::Drive& drive : dos::Drives()) {
        // Starting from 0 and demanding a strictly larger letter catches duplicates as well as
        // wrong order: a second C is not above the first.
        if (drive.letter < 'A' || drive.letter > 'Z' || drive.letter <= last)
            Finding(std::string("drive letters out of order at ") + drive.letter);
        last = drive.letter;
        // "/" alone is allowed, while "/tmp/" is not; CheckHostPath counts on there being no
        // closing slash when it looks for the one after the directory.
        if (drive.hostDir.empty() || drive.hostDir[0] != '/' ||
            (drive.hostDir.size() > 1 && drive.hostDir.back() == '/'))
            Finding("host directory " + drive.hostDir);
        // Capacity and removable go together: a fixed drive has 0, a removable one has 1 up to the
        // largest signed 32-bit value.
        if (drive.removable != (drive.capacity != 0) || drive.capacity > 0x7FFFFFFFu)
            Finding("capacity " + std::to_string(drive.capacity));
        if (!dos::DriveExists(drive.letter)) Finding("a drive of the table does not exist");
    }
    std::string full;
    if (dos::ExpandPath("X.TXT", full) == dos::errNone) CheckFullPath(full, "X.TXT");
}

}  // namespace fuzz
