// The launcher's disk commands: a disk into a removable drive (the next one or a numbered
// one), and the list of the removable drives' disks with their files.
#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/directories.h"
#include "launcher/disk_commands.h"
#include "platform/dos/dos.h"
#include "tests/kit/kit.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

TEST(DiskCommand, PutsADiskIntoARemovableDrive) {
    testkit::DosMachine machine({{.letter = 'C'}, {.letter = 'A', .removable = true}});
    const std::string work = machine.DriveDir('C') / "work";
    ASSERT_FALSE(PrepareWorkDir(work));

    struct Step {
        char letter;
        int disk;            // 0: the next one
        const char* report;  // nullptr: refused
    };
    // Disk 1 is in the drive at first.
    const Step steps[] = {{'A', 0, "A: Diskette 2"},
                          {'A', 0, "A: Diskette 3"},
                          {0, 0, "A: Diskette 4"},
                          {'A', 1, "A: Diskette 1"},
                          {0, 7, "A: Diskette 7"},
                          {'C', 0, nullptr},
                          {'B', 0, nullptr},
                          {'A', dos::kMaxDisk + 1, nullptr},
                          {'A', dos::kMaxDisk, "A: Diskette 999"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(1, step.letter ? step.letter : '-') + std::to_string(step.disk));
        std::string report;
        const auto error = ChangeDisk(work, step.letter, step.disk, report);
        if (step.report == nullptr) {
            EXPECT_TRUE(error);
        } else {
            EXPECT_FALSE(error) << *error;
            EXPECT_EQ(report, step.report);
        }
    }
    EXPECT_TRUE(fs::is_directory(machine.DiskDir('A', 7))) << "a new disk, blank";
    EXPECT_FALSE(fs::exists(machine.DiskDir('A', 5))) << "only the disk put in is made";
}

TEST(DiskCommand, ListsTheDisksOfEachRemovableDriveWithTheirFiles) {
    testkit::DosMachine machine(
        {{.letter = 'C'}, {.letter = 'A', .removable = true}, {.letter = 'B', .removable = true}});
    const std::string work = machine.DriveDir('C') / "work";
    ASSERT_FALSE(PrepareWorkDir(work));
    testkit::WriteHostFile(machine.DiskDir('A', 1) / "DATEN.HBX", std::string(1456128, 'x'));
    fs::create_directories(machine.DiskDir('A', 1) / "SUB");
    testkit::WriteHostFile(machine.DiskDir('A', 2) / "DATEN.001", std::string(50, 'x'));
    testkit::WriteHostFile(machine.DiskDir('A', 2) / "verylongname.txt", std::string("abc"));
    fs::create_directories(machine.DiskDir('A', 10));
    testkit::WriteHostFile(machine.DriveDir('A') / "10.protect", std::string());
    std::string report;
    ASSERT_FALSE(ChangeDisk(work, 'A', 2, report));
    // B: is empty, its only disk out of the drive.
    fs::remove_all(machine.DiskDir('B', 1));
    fs::create_directories(machine.DiskDir('B', 2));
    ASSERT_EQ(dos::InsertDisk('B', 0), dos::errNone);
    EXPECT_EQ(ListDisks(work),
              "A: Diskette 2 im Laufwerk\n"
              "  Diskette 1\n"
              "    DATEN.HBX      1456128\n"
              "    SUB              <DIR>\n"
              "  Diskette 2 (im Laufwerk)\n"
              "    DATEN.001           50\n"
              "    VERYLO~1.TXT         3\n"
              "  Diskette 10 (schreibgeschützt)\n"
              "B: keine Diskette im Laufwerk\n"
              "  Diskette 2\n");
    // The disk in the drive is listed before its directory is made (a blank one).
    fs::remove_all(machine.DiskDir('A', 2));
    EXPECT_NE(ListDisks(work).find("  Diskette 1\n    DATEN.HBX      1456128\n    SUB    "
                                   "          <DIR>\n  Diskette 2 (im Laufwerk)\n  Diskette 10"),
              std::string::npos);
}

}  // namespace
}  // namespace launcher
