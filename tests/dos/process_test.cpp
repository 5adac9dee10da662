// The program's side: arguments, own path, system date, memory budget.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos_fixture.h"

namespace dos::testing {
namespace {

using ProcessTest = DosTest;

TEST_F(ProcessTest, ArgumentsAreKeptAsGiven) {
    // The arguments are writable arrays because argv holds char*, which cannot point to string
    // literals.
    char program[] = "hbxengine", first[] = "C:\\START\\", second[] = "x";
    char* argv[] = {program, first, second};
    SetArguments(3, argv);
    EXPECT_EQ(ParamCount(), 2);
    // The trailing backslash survives, and an index past the last argument gives an empty string.
    // The count leaves out the program name.
    EXPECT_EQ(ParamStr(1), "C:\\START\\");
    EXPECT_EQ(ParamStr(2), "x");
    EXPECT_EQ(ParamStr(3), "");
}

TEST_F(ProcessTest, TheOwnPathIsTheRunningProgram) {
    EXPECT_EQ(ProgramHostPath().substr(ProgramHostPath().rfind('/') + 1), "test_dos");
    // Mapping C: to the host's root gives the test binary a DOS path wherever it was built. Its
    // name has eight characters and no extension, so it is only upper-cased.
    machine_.UseDriveTable("C: /\n");
    std::string dosPath;
    ASSERT_EQ(ProgramPath(dosPath), errNone);
    EXPECT_EQ(dosPath.substr(0, 3), "C:\\");
    EXPECT_EQ(dosPath.substr(dosPath.rfind('\\') + 1), "TEST_DOS");
}

TEST_F(ProcessTest, TheDateIsToday) {
    const SystemDate date = GetDate();
    const DateTime now = UnpackDateTime(PackedNow());
    EXPECT_EQ(date.year, now.year);
    EXPECT_EQ(date.month, now.month);
    EXPECT_LT(date.dayOfWeek, 7);
}

TEST_F(ProcessTest, TheMemoryBudgetHoldsEveryCodecMethodAndCanBeLowered) {
    // The largest set of codec buffers: window, block buffer, two chain buffers, head table.
    const std::uint32_t codecMost = 64016 + 32016 + 2 * 64032 + 65535 + 64;
    // codecMost comes to 289695 bytes, so at least 299695 must be available.
    EXPECT_GE(MaxAvail(), codecMost + 10000);
    {
        HeapBlock window(64016);
        ASSERT_TRUE(window);
        EXPECT_EQ(MaxAvail(), kDefaultMemoryBudget - 64016);
        // The budget is lowered while 64016 bytes are in use, which leaves 35984. A block of 40000
        // is refused and must not be charged, or the exact fit after it would fail.
        SetMemoryBudget(100000);
        EXPECT_FALSE(HeapBlock(40000));
        HeapBlock rest(100000 - 64016);
        EXPECT_TRUE(rest);
        EXPECT_EQ(MaxAvail(), 0u);
    }
    EXPECT_EQ(MemAvail(), 100000u);
    testkit::ScopedEnv memory("HBX_MEMORY", "150000");
    ReloadConfiguration();
    EXPECT_EQ(MaxAvail(), 150000u);
    // Reloading without the variable returns to the default, not to the 100000 set by hand.
    memory.Restore();
    ReloadConfiguration();
    EXPECT_EQ(MaxAvail(), kDefaultMemoryBudget);
}

}  // namespace
}  // namespace dos::testing
