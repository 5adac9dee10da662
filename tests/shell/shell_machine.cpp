#include "shell_machine.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace shell::testing {
namespace {

// A shell that keeps a copy of the screen whenever it is about to wait for input.
class RecordingShell : public TShellApp {
public:
    RecordingShell(ShellPaths paths, std::vector<std::string>& screens)
        : TShellApp(std::move(paths)), screens_(screens) {}
    void idle() override {
        TShellApp::idle();
        flushScreen();
        std::string screen = console::DumpText();
        if (screens_.empty() || screens_.back() != screen) screens_.push_back(std::move(screen));
    }

private:
    std::vector<std::string>& screens_;
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

std::string ScreenWith(const std::vector<std::string>& screens, const std::string& text) {
    for (const std::string& screen : screens) {
        if (Shows(screen, text)) return screen;
    }
    return {};
}

void ShellMachine::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hbx-shell-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* dir : {"START", "WORK", "PROG"}) MakeDir(dir);
    std::filesystem::create_directories(root_ + "/a/1");  // disk 1 in drive A:
    WriteText(root_ + "/drives", "C: " + root_ + "/c\nA: " + root_ + "/a removable\n");
    ::setenv("HBX_DRIVES", (root_ + "/drives").c_str(), 1);
    ::setenv("HBX_MACHINE", (root_ + "/machine").c_str(), 1);
    dos::ReloadConfiguration();
    ASSERT_EQ(dos::ChangeDirectory("C:\\START"), dos::errNone);
    console::ResetHeadless();
}

void ShellMachine::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void ShellMachine::MakeDir(const std::string& relative) {
    std::filesystem::create_directories(Host(relative));
}

void ShellMachine::MakeFile(const std::string& relative, const std::string& content, int year,
                            int month, int day, int hour, int minute, int second) {
    WriteText(Host(relative), content);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, Host(relative).c_str(), times, 0);
}

std::string ShellMachine::ReadHost(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ShellPaths ShellMachine::Paths() const { return {"C:\\START", "C:\\WORK\\", "C:\\PROG\\"}; }

std::vector<std::string> ShellMachine::RunShell(const std::string& keys) {
    std::vector<std::string> screens;
    EXPECT_TRUE(console::InjectKeys(keys)) << keys;
    RecordingShell app(Paths(), screens);
    app.run();
    return screens;
}

void ShellMachine::ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(HBX_SHELL_GOLDEN_DIR) + "/" + name + ".txt";
    const char* update = std::getenv("HBX_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        WriteText(path, actual);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string expected(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(actual, expected) << "golden " << path;
}

void ShellMachine::ExpectStartColoursGolden(const std::string& name) {
    console::InjectKeys("Alt-Q");
    TShellApp app(Paths());
    app.flushScreen();
    ExpectGolden(name, console::DumpAttributes());
    app.run();
}

}  // namespace shell::testing
