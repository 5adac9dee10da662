/*
 * Runs small shell scripts through TerminalKeeper and checks that a normal exit, a death by signal
 * and a failed start are told apart.
 */
#include <gtest/gtest.h>

#include "launcher/program_runner.h"

namespace launcher {
namespace {

TEST(ProgramRunner, ReportsHowAProgramEnded) {
    TerminalKeeper keeper;
    struct Case {
        const char* script;
        bool exited;
        int code;
    };
    // A shell that kills itself has no exit code; code then holds the signal number, 11.
    const Case cases[] = {
        {"exit 0", true, 0},
        {"exit 3", true, 3},
        {"kill -SEGV $$", false, 11},
    };
    for (const Case& c : cases) {
        const ProgramEnd end = keeper.Run("/bin/sh", {"-c", c.script});
        EXPECT_TRUE(end.started) << c.script;
        EXPECT_EQ(end.exited, c.exited) << c.script;
        EXPECT_EQ(end.code, c.code) << c.script;
    }
    EXPECT_FALSE(keeper.Run("/nonexistent/hbx", {}).started);
    EXPECT_EQ(TerminalKeeper::StopSignal(), 0);
}

}  // namespace
}  // namespace launcher
