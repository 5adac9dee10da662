// hbxinfo: no arguments; exit code 0 after Esc on the page.
#include <cstdio>

#include "info/info.h"
#include "platform/vga/vga.h"

int main() {
    vga::Machine::Started started = vga::Machine::Start(vga::OptionsFromEnvironment("hbxinfo"));
    if (!started.machine) {
        std::fprintf(stderr, "hbxinfo: %s\n", started.error.c_str());
        return started.exitCode;
    }
    const int exitCode = info::Run(*started.machine);
    return started.machine->Finish(exitCode);
}
