// A temporary DOS machine for the shell's tests: drive C: in a mkdtemp directory with the
// start, work and program directories, a removable drive A: with an empty disk, a
// machine-state file, the headless console, and a shell run that records the screen each time
// the shell waits for input; and the searches of those screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell_app.h"

namespace shell::testing {

bool Shows(const std::string& screen, const std::string& text);
// The first screen that shows `text`, or an empty one.
std::string ScreenWith(const std::vector<std::string>& screens, const std::string& text);

class ShellMachine : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A host file below drive C:, with a fixed modification time (local time).
    void MakeFile(const std::string& relative, const std::string& content, int year = 1994,
                  int month = 3, int day = 5, int hour = 9, int minute = 5, int second = 6);
    void MakeDir(const std::string& relative);
    std::string Host(const std::string& relative) const { return root_ + "/c/" + relative; }
    std::string ReadHost(const std::string& relative) const;

    // The shell's arguments: C:\START, C:\WORK\, C:\PROG\.
    ShellPaths Paths() const;

    // Runs a shell on `keys` (which must end it, with Alt-Q) and returns the screens it showed
    // while waiting for input, each one once (a key that changes nothing adds none).
    std::vector<std::string> RunShell(const std::string& keys);

    // Compares with tests/shell/golden/<name>.txt; HBX_UPDATE_GOLDEN=1 rewrites the file.
    void ExpectGolden(const std::string& name, const std::string& actual);
    // The same for the colours of the screen a shell shows at its start; it then quits.
    void ExpectStartColoursGolden(const std::string& name);

    std::string root_;
};

}  // namespace shell::testing
