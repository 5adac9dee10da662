// XSTUB.OVL: the self-extractor stub, copied in front of an archive to make NAME.EXE.
#include "platform/dos/dos.h"
#include "stub/self_extractor.h"

int main(int argc, char** argv) {
    dos::SetArguments(argc, argv);
    return stub::RunSelfExtractor();
}
