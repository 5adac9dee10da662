// The shell's tests on a temporary DOS machine of the kit: drive C: with the start, work and
// program directories (current directory C:\START), a removable drive A: with an empty disk,
// the headless console, and a shell run that records the screen each time the shell waits for
// input; and the searches of those screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/shell_app.h"
#include "tests/kit/kit.h"

namespace shell::testing {

bool Shows(const std::string& screen, const std::string& text);
// The first screen that shows `text`, or an empty one.
std::string ScreenWith(const std::vector<std::string>& screens, const std::string& text);

// A screen as the shell showed it: its text and its colours (console::DumpAttributes).
struct ShellScreen {
    std::string text;
    std::string attributes;
    bool operator==(const ShellScreen&) const = default;
};

class ShellMachine : public ::testing::Test {
protected:
    void SetUp() override;

    // A host file below drive C:, with a fixed modification time (local time).
    void MakeFile(const std::string& relative, const std::string& content, int year = 1994,
                  int month = 3, int day = 5, int hour = 9, int minute = 5, int second = 6);
    void MakeDir(const std::string& relative);
    std::string Host(const std::string& relative) const {
        return (machine_.DriveDir('C') / relative).string();
    }
    std::string ReadHost(const std::string& relative) const;

    // The shell's arguments: C:\START, C:\WORK\, C:\PROG\.
    ShellPaths Paths() const;

    // Runs a shell on `keys` (which must end it, with Alt-Q) and returns the screens it showed
    // while waiting for input, each one once (a key that changes nothing adds none).
    std::vector<std::string> RunShell(const std::string& keys);
    // The same, with `atStart` run once the shell has started and before the first key.
    std::vector<std::string> RunShell(const std::string& keys,
                                      const std::function<void()>& atStart);
    // The screens with their colours, each one once.
    std::vector<ShellScreen> RunShellWithColours(
        const std::string& keys, const std::function<void()>& atStart = [] {});

    // Compares with tests/shell/golden/<name>.txt; HBX_UPDATE_GOLDEN=1 rewrites the file.
    void ExpectGolden(const std::string& name, const std::string& actual);
    // The same for the colours of the screen a shell shows at its start; it then quits.
    void ExpectStartColoursGolden(const std::string& name);

    testkit::DosMachine machine_{{{.letter = 'C'}, {.letter = 'A', .removable = true}}};
};

}  // namespace shell::testing
