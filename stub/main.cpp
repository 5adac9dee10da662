// XSTUB.OVL: the self-extractor stub, copied in front of an archive to make NAME.EXE.
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "stub/self_extractor.h"
#include "usage/standard_options.h"

namespace {

// The program is named as called: XSTUB.OVL, or the NAME.EXE it became.
constexpr usage::ProgramHelp kHelp{
    "", "[TARGETDIR]",
    "A self-extracting Hyperbale archive: shows the archive's comment and counts,\n"
    "asks \"Entpacken starten (J/n): \" and unpacks every file (Enter, J or j) into\n"
    "TARGETDIR, by default the current directory. XSTUB.OVL alone is the stub that\n"
    "the shell copies in front of an archive to make one.",
    "  TARGETDIR  an existing directory (DOS or host path); one that does not exist\n"
    "             is refused and nothing is unpacked\n"
    "On a terminal it runs full-screen; with standard input or output not a terminal\n"
    "(echo J | NAME.EXE, NAME.EXE < /dev/null, output into a file) it writes plain\n"
    "lines and reads the answer as a line (J, j or empty: yes; n or end of input:\n"
    "no).\n"
    "It ends with a summary line; exit code 0, or 1 when a file was skipped, the\n"
    "archive is incomplete or TARGETDIR does not exist."};

}  // namespace

int main(int argc, char** argv) {
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    dos::SetArguments(argc, argv);
    // What the stub writes before it ends at once (no archive behind it) stays on the screen.
    console::KeepScreenOnExit(true);
    return stub::RunSelfExtractor();
}
