/*
 * Runs a real shell on scripted keys and keeps what it showed. The keys go into the headless
 * console first; a subclass of the shell then takes a snapshot in its idle call, and the run
 * returns when the keys have ended the shell. The text-only runs are built on the run with colours
 * and thin its list a second time. Test files are written through host paths, while the shell is
 * given the DOS paths of the same directories, so SetUp must have made those before a shell
 * starts.
 */
#include "shell_machine.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace shell::testing {
namespace {

// A shell that keeps a copy of the screen whenever it is about to wait for input.
class RecordingShell : public TShellApp {
public:
    // The list belongs to the caller and is held by reference, so it must outlive the shell.
    RecordingShell(ShellPaths paths, std::vector<ShellScreen>& screens)
        : TShellApp(std::move(paths)), screens_(screens) {}
    void idle() override {
        TShellApp::idle();
        // Drawing still pending has to reach the console before the dump, or the snapshot would
        // show an older screen.
        flushScreen();
        ShellScreen screen{console::DumpText(), console::DumpAttributes()};
        // Only neighbours are compared: a run that shows A, A, B, A is kept as A, B, A.
        if (screens_.empty() || screens_.back() != screen) screens_.push_back(std::move(screen));
    }

private:
    std::vector<ShellScreen>& screens_;
};

}  // namespace

bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

std::string ScreenWith(const std::vector<std::string>& screens, const std::string& text) {
    for (const std::string& screen : screens) {
        if (Shows(screen, text)) return screen;
    }
    // With no match the result is empty, so a later search for some text in it fails instead of
    // crashing.
    return {};
}

void ShellMachine::SetUp() {
    for (const char* dir : {"START", "WORK", "PROG"}) MakeDir(dir);
    ASSERT_EQ(dos::ChangeDirectory("C:\\START"), dos::errNone);
    console::ResetHeadless();
}

void ShellMachine::MakeDir(const std::string& relative) {
    std::filesystem::create_directories(Host(relative));
}

void ShellMachine::MakeFile(const std::string& relative, const std::string& content, int year,
                            int month, int day, int hour, int minute, int second) {
    testkit::WriteHostFile(Host(relative), content);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime decide whether daylight saving applies on that date; a fixed 0 would move summer
    // times by an hour where it does.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // Access and modification time are both set, after the content is written, since writing would
    // set the modification time to now.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, Host(relative).c_str(), times, 0);
}

std::string ShellMachine::ReadHost(const std::string& relative) const {
    return testkit::ReadHostFile(Host(relative));
}

ShellPaths ShellMachine::Paths() const { return {"C:\\START", "C:\\WORK\\", "C:\\PROG\\"}; }

std::vector<std::string> ShellMachine::RunShell(const std::string& keys) {
    return RunShell(keys, [] {});
}

std::vector<std::string> ShellMachine::RunShell(const std::string& keys,
                                                const std::function<void()>& atStart) {
    std::vector<std::string> texts;
    for (ShellScreen& screen : RunShellWithColours(keys, atStart)) {
        // Screens that differ only in their colours have equal texts and become one here.
        if (texts.empty() || texts.back() != screen.text) texts.push_back(std::move(screen.text));
    }
    return texts;
}

std::vector<ShellScreen> ShellMachine::RunShellWithColours(const std::string& keys,
                                                           const std::function<void()>& atStart) {
    std::vector<ShellScreen> screens;
    EXPECT_TRUE(console::InjectKeys(keys)) << keys;
    RecordingShell app(Paths(), screens);
    atStart();
    app.run();
    return screens;
}

void ShellMachine::ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(HBX_SHELL_GOLDEN_DIR) + "/" + name + ".txt";
    const char* update = std::getenv("HBX_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the file, and then nothing is compared.
    if (update != nullptr && std::string(update) == "1") {
        testkit::WriteHostFile(path, actual);
        return;
    }
    EXPECT_EQ(actual, testkit::ReadHostFile(path)) << "golden " << path;
}

void ShellMachine::ExpectStartColoursGolden(const std::string& name) {
    console::InjectKeys("Alt-Q");
    TShellApp app(Paths());
    // The start screen is dumped before run(), because the waiting Alt-Q ends the shell there.
    app.flushScreen();
    ExpectGolden(name, console::DumpAttributes());
    app.run();
}

}  // namespace shell::testing
