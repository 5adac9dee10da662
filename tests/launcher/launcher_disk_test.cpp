#include <gtest/gtest.h>

#include "launcher/directories.h"
#include "launcher/machine_setup.h"
#include "tests/kit/kit.h"

namespace launcher {
namespace {

TEST(DiskCommand, PutsTheNextDiskIntoARemovableDrive) {
    testkit::DosMachine machine({{.letter = 'C'}, {.letter = 'A', .removable = true}});
    const std::string work = machine.DriveDir('C') / "work";
    ASSERT_FALSE(PrepareWorkDir(work));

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
        const auto error = NextDisk(work, step.letter, report);
        if (step.report == nullptr) {
            EXPECT_TRUE(error) << step.letter;
        } else {
            EXPECT_FALSE(error) << *error;
            EXPECT_EQ(report, step.report);
        }
    }
}

}  // namespace
}  // namespace launcher
