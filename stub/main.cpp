// XSTUB.OVL: the self-extractor stub, copied in front of an archive to make NAME.EXE.
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "stub/self_extractor.h"

int main(int argc, char** argv) {
    dos::SetArguments(argc, argv);
    // What the stub writes before it ends at once (no archive behind it) stays on the screen.
    console::KeepScreenOnExit(true);
    return stub::RunSelfExtractor();
}
