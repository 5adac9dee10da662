/*
 * Makes the seeds for the state file and the drive table. The valid ones come from a test machine
 * whose own files are read back, so they follow the format when it changes; the damaged ones are
 * written out by hand and have to be kept up by hand. Both writers stop with false at the first
 * seed that cannot be written.
 */
#include <string>

#include "fuzz/seeds.h"
#include "platform/dos/dos.h"
#include "tests/kit/kit.h"

namespace fuzz {
namespace {

// The files a machine of the test kit holds after `use` ran on it: its state file, or its
// drive table.
std::string StateAfter(void (*use)()) {
    testkit::DosMachine machine({{.letter = 'A', .removable = true, .capacity = 20000},
                                 {.letter = 'B', .removable = true, .writeProtected = true},
                                 {.letter = 'C'},
                                 {.letter = 'D'}});
    // Made before `use` runs, since one of the seeds changes into this directory.
    std::filesystem::create_directories(machine.HostPath("C:\\WORK\\SUB"));
    use();
    // The changes have to be saved before the file is read, or the seed would miss what `use` did.
    dos::SaveMachineState();
    return testkit::ReadHostFile(machine.stateFile());
}

// Nothing is run or saved here: the table is already there once the machine is built.
std::string TableOf(const std::vector<testkit::DriveLine>& drives) {
    const testkit::DosMachine machine(drives);
    return testkit::ReadHostFile(machine.driveTable());
}

}  // namespace

bool WriteStateSeeds(const std::filesystem::path& dir) {
    // The list is evaluated in order and each StateAfter call ends its machine before the next
    // begins, so no seed sees another's changes. Among the damaged texts, 120 letters exceed the
    // 79 characters a path may have, and 2147483647 is the largest signed 32-bit number.
    const struct {
        const char* name;
        std::string text;
    } seeds[] = {
        {"work_dir", StateAfter([] { dos::ChangeDirectory("C:\\WORK\\SUB"); })},
        {"disk_three", StateAfter([] {
             // Three calls, so that the file holds a disk number and drive use beyond the plain
             // directory change of the first seed.
             dos::InsertDisk('A', 3);
             dos::ChangeDisk('B');
             dos::SetCurrentDrive('A');
         })},
        {"on_d", StateAfter([] { dos::ChangeDirectory("D:\\"); })},
        {"empty_drive", StateAfter([] { dos::InsertDisk('A', 0); })},
        // Damaged: what no program writes.
        {"unknown_drive", "drive Q\ndir Q \\FORT\n"},
        {"largest_disk", "drive C\ndisk A 2147483647\nlast A\n"},
        {"dir_above_the_root", "drive C\ndir C \\..\\..\\..\\ETC\n"},
        {"dir_too_long", "drive C\ndir C \\" + std::string(120, 'D') + "\n"},
        {"lower_case", "drive c\ndir c \\work\\sub\nlast a\n"},
        {"unknown_line", "drive C\nfloppy A\n"},
        {"cut_short", "drive C\ndir C"},
    };
    for (const auto& seed : seeds) {
        if (!WriteSeed(dir, seed.name, seed.text)) return false;
    }
    return true;
}

bool WriteDriveTableSeeds(const std::filesystem::path& dir) {
    // The text written by hand repeats drive C in lower case, gives a relative directory and a
    // capacity of 0, and asks for 99999999999, far above the 0x7FFFFFFF that CheckDriveTable
    // accepts. Whatever the layer keeps of these lines must still pass that check.
    const struct {
        const char* name;
        std::string text;
    } seeds[] = {
        {"fixed_and_removable", TableOf({{.letter = 'C'}, {.letter = 'A', .removable = true}})},
        {"every_option", TableOf({{.letter = 'A', .removable = true, .capacity = 20000},
                                  {.letter = 'B', .removable = true, .writeProtected = true},
                                  {.letter = 'C'},
                                  {.letter = 'D', .writeProtected = true}})},
        // Written by hand: comments, quotes, tabs and CR LF, and lines the layer skips.
        {"by_hand",
         "# drives\r\nC:\t\"/tmp/mit Leerzeichen/\"\r\nc: /tmp/zweimal\r\n"
         "A: /tmp/a removable capacity=0\r\nB: relative removable\r\n"
         "E: /tmp/e capacity=99999999999 removable\r\nF /tmp/f\r\nG: /tmp/g floppy\r\n"},
        {"unclosed_quote", "C: \"/tmp/offen\nD: /\n"},
    };
    for (const auto& seed : seeds) {
        if (!WriteSeed(dir, seed.name, seed.text)) return false;
    }
    return true;
}

}  // namespace fuzz
