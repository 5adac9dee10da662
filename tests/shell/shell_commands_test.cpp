// No command the shell offers does nothing: every command of the menus and of the status line
// that is enabled in a mode is handled there, by the focused window or by the application.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "archive_fixture.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/shell_files.h"
#include "shell_machine.h"
#include "shell_state_builder.h"

namespace shell::testing {
namespace {

// A shell that puts its events into the queue one at a time, each when the one before has
// been dealt with (no dialog or menu is open any more), and notes every command event that
// comes back from its handler unhandled. The last event is the framework's quit.
class CommandProbe : public TShellApp {
public:
    CommandProbe(ShellPaths paths, std::vector<tv::TEvent> events)
        : TShellApp(std::move(paths)), events_(std::move(events)) {
        events_.push_back(tv::TEvent::command(tv::cmQuit));
    }

    void idle() override {
        TShellApp::idle();
        if (topView() != this || next_ >= events_.size()) return;
        if (next_ + 1 == events_.size()) enabled_ = commands;  // the mode the events led to
        putEvent(events_[next_++]);
    }

    void handleEvent(tv::TEvent& event) override {
        const bool command = event.what == tv::evCommand;
        const std::uint16_t number = event.message.command;
        TShellApp::handleEvent(event);
        if (command && event.what == tv::evCommand && event.message.command == number &&
            number != tv::cmQuit) {
            unhandled.insert(number);
        }
    }

    std::set<std::uint16_t> unhandled;
    const tv::TCommandSet& enabled() const { return enabled_; }

private:
    std::vector<tv::TEvent> events_;
    std::size_t next_ = 0;
    tv::TCommandSet enabled_;
};

// A mode of the shell: the state it starts from, the commands that lead into it (with the
// keys they need), and the help context whose status line it shows.
struct Mode {
    const char* name;
    bool archiveOpen;
    std::vector<std::uint16_t> setup;
    const char* setupKeys;
    std::uint16_t helpCtx;
};

class ShellCommands : public ShellMachine {
protected:
    void SetUp() override {
        ShellMachine::SetUp();
        MakeDir("START/SUB");
        TestArchive archive("Kommentar");
        archive.Add({.name = "A.TXT", .fileSize = 3, .compressed = 3, .comment = "x"});
        MakeFile("START/BRIEFE.HBX", archive.bytes());
        MakeFile("START/NOTIZ.TXT", "Notizen\r\n");
        MakeFile("PROG/HBX.HLP", "Hilfe\r\n");
    }

    // Runs a shell in `mode` that then receives `command` (0: none) and quits; Esc answers
    // whatever the command asks. Returns the probe's findings.
    std::pair<std::set<std::uint16_t>, tv::TCommandSet> Probe(const Mode& mode,
                                                              std::uint16_t command) {
        console::ResetHeadless();
        dos::ChangeDirectory("C:\\START");
        ShellStateBuilder state = ShellStateBuilder("C:\\START").DirFocus(1);  // BRIEFE.HBX
        if (mode.archiveOpen) state.Archive("C:\\START\\BRIEFE.HBX").ArchiveOpen();
        WriteRequestFile(Paths().RequestFile(), MakeRequest(state, "quit", {}));
        std::vector<tv::TEvent> events;
        for (std::uint16_t setup : mode.setup) events.push_back(tv::TEvent::command(setup));
        if (command != 0) events.push_back(tv::TEvent::command(command));
        std::string keys = mode.setupKeys;
        for (int i = 0; i < 12; ++i) keys += " Esc";
        EXPECT_TRUE(console::InjectKeys(keys));
        CommandProbe probe(Paths(), std::move(events));
        EXPECT_FALSE(probe.Run()) << mode.name << " " << command;
        return {probe.unhandled, probe.enabled()};
    }
};

TEST_F(ShellCommands, EveryOfferedCommandIsHandled) {
    const Mode modes[] = {
        {"directory mode", false, {}, "", 0},
        {"archive mode", true, {}, "", 0},
        {"help", false, {cmShellHelp}, "", hcViewer},
        {"file editor", false, {cmEditFile}, R"("NEU.TXT" Enter)", hcEditor},
        {"entry comment editor", true, {cmEditComment}, "", hcEditor},
    };
    for (const Mode& mode : modes) {
        const tv::TCommandSet enabled = Probe(mode, 0).second;
        std::vector<std::uint16_t> offered = MenuCommands();
        for (std::uint16_t command : StatusLineCommands(mode.helpCtx)) offered.push_back(command);
        int tried = 0;
        for (std::uint16_t command : offered) {
            if (!enabled.has(command) && command < 256) continue;
            const std::set<std::uint16_t> unhandled = Probe(mode, command).first;
            EXPECT_EQ(unhandled.count(command), 0u)
                << "command " << command << " does nothing in " << mode.name;
            ++tried;
        }
        EXPECT_GT(tried, 0) << mode.name;
    }
}

}  // namespace
}  // namespace shell::testing
