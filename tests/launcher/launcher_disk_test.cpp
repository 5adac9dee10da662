#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/directories.h"
#include "launcher/machine_setup.h"
#include "launcher_test_files.h"

namespace launcher {
namespace {

TEST(DiskCommand, PutsTheNextDiskIntoARemovableDrive) {
    TempDir dir;
    ASSERT_FALSE(MakeDirectories(dir / "a", 0755));
    ASSERT_FALSE(MakeDirectories(dir / "c", 0755));
    ASSERT_FALSE(PrepareWorkDir(dir / "c/work"));
    WriteBytes(dir / "drives", "C: " + (dir / "c") + "\nA: " + (dir / "a") + " removable\n");
    ::setenv("HBX_DRIVES", (dir / "drives").c_str(), 1);

    struct Step {
        char letter;
        const char* report;  // nullptr: refused
    };
    // Disk 1 is in the drive at first.
    const Step steps[] = {{'A', "A: Diskette 2"},
                          {'A', "A: Diskette 3"},
                          {0, "A: Diskette 4"},
                          {'C', nullptr},
                          {'B', nullptr}};
    for (const Step& step : steps) {
        std::string report;
        const auto error = NextDisk(dir / "c/work", step.letter, report);
        if (step.report == nullptr) {
            EXPECT_TRUE(error) << step.letter;
        } else {
            EXPECT_FALSE(error) << *error;
            EXPECT_EQ(report, step.report);
        }
    }
    ::unsetenv("HBX_DRIVES");
    ::unsetenv("HBX_MACHINE");
}

}  // namespace
}  // namespace launcher
