// The machine the shell targets run the shell on, with the files it lists:
//
//   C:\START\              the start directory (current directory): BRIEF.TXT, BILD.PCX,
//                          ARCHIV.HBX (an archive of the archive builder: a stored path, a
//                          password, a comment, a dropped entry), SUB\ with two files
//   C:\WORK\               the work directory (the request file)
//   C:\PROG\               the program directory (HBX.CFG, HBX.HLP)
//   A:                     a removable drive with an empty disk
// The shell's arguments are "C:\START", "C:\WORK\", "C:\PROG\".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "fuzz/harness.h"

namespace fuzz {

// The keys of a shell run: moving through the lists, marking, opening and closing the archive,
// the file mask, the commands that hand a request to the engine, and the closing ones that
// close any dialog and end the shell.
inline constexpr std::string_view kShellKeys[] = {
    "Down",      "Up",    "PgDn",  "PgUp",   "Home",   "End",      "Tab",     "Ins",
    "Shift-Ins", "Space", "Enter", "F9",     "Alt-F9", "Shift-F9", "Ctrl-F2", "Esc",
    "F2",        "F6",    "F7",    "Alt-F6", "Alt-F7", "x",        "Gray+",   "Gray-"};
inline constexpr std::string_view kShellClosing = "Esc Alt-Q";

class ShellMachine {
public:
    ShellMachine();

    // Before an input: the machine with the files above and the keys of the run. Write puts
    // another file there.
    void Start(const std::string& keys);
    void Write(std::string_view dosPath, std::span<const std::uint8_t> bytes) const {
        machine_.Write(dosPath, bytes);
    }
    // The shell from its start (the request file and HBX.CFG read back) to its end, as hbx runs
    // it: a fatal end shows its box (common::FatalEnd). Then the machine's check of the file
    // handles.
    void Run();

private:
    FuzzMachine machine_;
};

}  // namespace fuzz
