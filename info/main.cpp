// hbxinfo: no arguments; exit code 0 after Esc on the page.
#include <cstdio>

#include "info/info.h"
#include "platform/vga/vga.h"
#include "usage/standard_options.h"

namespace {

constexpr usage::ProgramHelp kHelp{
    "hbxinfo", "",
    "The information viewer of Hyperbale: the information page and three graphics\n"
    "demonstrations on a virtual VGA, in a window of its own.",
    "  The cursor keys and PgUp/PgDn scroll the page, F1, F2 and F3 start the\n"
    "  demonstrations (any key ends them), Esc ends the program. HBX_VGA=headless,\n"
    "  HBX_KEYS and HBX_FRAMES run it without a window, for scripts."};

}  // namespace

int main(int argc, char** argv) {
    // A value here means the command line has been dealt with already: it is the exit code, and no
    // machine is started.
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    vga::Machine::Started started = vga::Machine::Start(vga::OptionsFromEnvironment("hbxinfo"));
    // A failed start leaves no machine but supplies the message and the exit code itself, so
    // nothing needs finishing here.
    if (!started.machine) {
        std::fprintf(stderr, "hbxinfo: %s\n", started.error.c_str());
        return started.exitCode;
    }
    const int exitCode = info::Run(*started.machine);
    // The page's code passes through Finish, whose result is what the process returns.
    return started.machine->Finish(exitCode);
}
