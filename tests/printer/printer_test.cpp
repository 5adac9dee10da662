// The printer port LPT1: HBX_PRINTER naming a file, a command, or nothing, and what "not
// ready" is for each.
#include "platform/printer/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/kit/kit.h"

namespace {

using testkit::ReadHostFile;
using testkit::ScopedEnv;
using testkit::TempDir;

// Prints `bytes` as one printout; whether the port took them.
bool Print(const std::string& bytes) {
    printer::Printout printout;
    const bool written = printout.Write(bytes);
    return printout.Close() && written;
}

TEST(Printer, AFileGetsEachPrintoutAppended) {
    TempDir dir;
    const std::string file = (dir / "lpt1.txt").string();
    ScopedEnv env("HBX_PRINTER", file);
    EXPECT_TRUE(Print("erste\r\n"));
    EXPECT_TRUE(Print("zweite\r\n"));
    EXPECT_EQ(ReadHostFile(file), "erste\r\nzweite\r\n");
}

TEST(Printer, ACommandGetsTheBytesOnItsInput) {
    TempDir dir;
    const std::string file = (dir / "out").string();
    ScopedEnv env("HBX_PRINTER", "|cat > '" + file + "'; echo noise; echo more >&2");
    const std::string bytes(100000, '\xC4');  // more than a pipe holds at once
    EXPECT_TRUE(Print(bytes));
    EXPECT_EQ(ReadHostFile(file), bytes);
}

TEST(Printer, NotReady) {
    TempDir dir;
    std::filesystem::create_directories(dir / "sub");
    ::mkfifo((dir / "fifo").c_str(), 0600);
    struct Case {
        std::optional<std::string> setting;
        const char* why;
    };
    const Case cases[] = {
        {"|exit 3", "the command exits non-zero"},
        {"|true", "the command stops reading"},
        {"|/nicht/da", "the command cannot run"},
        {(dir / "sub").string(), "a directory"},
        {(dir / "fehlt" / "lpt1.txt").string(), "a file that cannot be made"},
        {(dir / "fifo").string(), "a pipe nobody reads"},
        {"", "an empty setting"},
    };
    for (const Case& c : cases) {
        ScopedEnv env("HBX_PRINTER", c.setting);
        EXPECT_FALSE(Print(std::string(200000, 'x'))) << c.why;
    }
}

// Unset: lpr when the PATH has it, else not ready.
TEST(Printer, UnsetMeansLprWhenItIsThere) {
    TempDir dir;
    const std::string file = (dir / "gedruckt").string();
    testkit::WriteHostFile(dir / "lpr", "#!/bin/sh\nexec /bin/cat > '" + file + "'\n");
    ::chmod((dir / "lpr").c_str(), 0755);
    ScopedEnv env;
    env.Set("HBX_PRINTER", std::nullopt);
    env.Set("PATH", dir.path().string());
    EXPECT_TRUE(Print("an lpr\r\n"));
    EXPECT_EQ(ReadHostFile(file), "an lpr\r\n");
    env.Set("PATH", (dir / "sub").string());
    EXPECT_FALSE(Print("nirgends"));
}

}  // namespace
