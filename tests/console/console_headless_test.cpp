// The headless interface that scripts rely on: screen dumps, the end of the key script, bad
// scripts; run through the demo program as a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "platform/console/console.h"
#include "tests/kit/kit.h"

namespace console {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The demo program runs through the shell with its key script and dump file named in environment
// variables; the tests then check its exit code, its error output and the screens it dumped. Each
// dump ends with a form feed and a line feed, which SplitDumps relies on. The death tests call the
// console directly, in a child process of their own, because reading past the script ends the
// process.
std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

class HeadlessTest : public ::testing::Test {
protected:
    // Runs the demo headless with HBX_KEYS = keys; returns its exit code.
    int RunDemo(const std::string& keys) {
        // The single quotes keep a script with blanks together as one shell word, so `keys` must
        // not contain a single quote itself. Input comes from /dev/null, so nothing typed at a
        // terminal can take part.
        const std::string command = "HBX_CONSOLE=headless HBX_SCREEN=" + Host("screen") +
                                    " HBX_KEYS='" + keys + "' " + CONSOLEDEMO_PATH + " >" +
                                    Host("out") + " 2>" + Host("err") + " </dev/null";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not the exit code. A child that did not exit normally
        // gives -1, which matches none of the expected codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Screens() { return testkit::ReadHostFile(Host("screen")); }
    std::string Errors() { return testkit::ReadHostFile(Host("err")); }
    std::string Host(const std::string& name) const { return (dir_ / name).string(); }

    testkit::TempDir dir_{"hbx-console"};
};

std::vector<std::string> SplitDumps(const std::string& text) {
    std::vector<std::string> dumps;
    size_t start = 0;
    // The search resumes behind both terminator characters. For "a\f\nb\f\n" start goes 0, 3, 6
    // and ends at the text's size, so a dump cut short shows up in the check below.
    for (size_t end; (end = text.find("\f\n", start)) != std::string::npos; start = end + 2)
        dumps.push_back(text.substr(start, end - start));
    // EXPECT is needed here, since ASSERT can only be used in functions returning void.
    EXPECT_EQ(start, text.size()) << "text after the last form feed";
    return dumps;
}

TEST_F(HeadlessTest, DumpsTheScreenAtEachWaitAndAtExit) {
    ASSERT_EQ(RunDemo("Alt-X"), 0) << Errors();
    const std::vector<std::string> dumps = SplitDumps(Screens());
    ASSERT_EQ(dumps.size(), 2u);
    std::istringstream lines(dumps[0]);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[7].substr(0, 19), std::string(19, ' '));
    // The frame is 40 columns wide inside: 9 lines, 16 columns of title with its blanks, and 15
    // lines.
    EXPECT_EQ(rows[7].substr(19),
              "╔" + Repeat("═", 9) + " Konsole ☺ äöüß " + Repeat("═", 15) + "╗");
    EXPECT_EQ(rows[9],
              std::string(19, ' ') + "║   █▓▒░ Hyperbale ↑↓→←" + std::string(18, ' ') + "║");
    EXPECT_EQ(rows[13], std::string(19, ' ') + "╚" + Repeat("═", 40) + "╝");
    // Alt-X has scan code 2D and no character, hence 2D00. The key is shown only after it was
    // read, so the first dump cannot contain it.
    EXPECT_THAT(dumps[1], HasSubstr("║   Taste 2D00"));
    EXPECT_THAT(dumps[0], Not(HasSubstr("Taste 2D00")));
}

TEST_F(HeadlessTest, RunningOutOfKeysEndsWithExitCode3AfterTheDump) {
    ASSERT_EQ(RunDemo(""), 3);
    EXPECT_EQ(Errors(), "no more keys\n");
    const std::vector<std::string> dumps = SplitDumps(Screens());
    // Running out of keys must not add a second dump of the same screen.
    ASSERT_EQ(dumps.size(), 1u) << "the dump of the last wait is the final one";
    EXPECT_THAT(dumps[0], HasSubstr("Bitte eine Taste drücken"));
}

TEST_F(HeadlessTest, ABadScriptEndsWithExitCode3AndNamesTheToken) {
    ASSERT_EQ(RunDemo("Enter Nonsense"), 3);
    EXPECT_EQ(Errors(), "HBX_KEYS: bad key token: Nonsense\n");
}

TEST_F(HeadlessTest, WithoutDumpFileNothingIsWritten) {
    // The command is built here because RunDemo would set HBX_SCREEN.
    const std::string command =
        std::string("HBX_CONSOLE=headless HBX_KEYS=x ") + CONSOLEDEMO_PATH + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Screens(), "");
}

TEST(HeadlessDeathTest, NextKeyReadAfterTheScriptEndsTheProgram) {
    EXPECT_EXIT(
        {
            ResetHeadless();
            InjectKeys("a");
            ReadKey();
            ReadKey();
        },
        ::testing::ExitedWithCode(3), "no more keys");
}

// The scripted 'a' is still unread at Shutdown, yet the read after it must not deliver it.
TEST(HeadlessDeathTest, AKeyReadAfterShutdownEndsTheProgram) {
    EXPECT_EXIT(
        {
            ResetHeadless();
            InjectKeys("a");
            Shutdown();
            ReadKey();
        },
        ::testing::ExitedWithCode(3), "no more keys");
}

}  // namespace
}  // namespace console
