// Fuzz target: the self-extractor finding and reading the archive behind its own code. The
// input is the program file (stub_input.h): a length field that may or may not match the code
// in front of the archive, an image cut anywhere, any archive (or none) behind the code, and
// NAME.001 beside it for a continued entry. stub::RunSelfExtractor runs on it as NAME.EXE on
// the fuzz machine, on the stub's own copies of the libraries.
#include <cstdlib>

#include "fuzz/harness.h"
#include "fuzz/stub_input.h"
#include "platform/dos/dos.h"
#include "stub/self_extractor.h"

namespace {

void SetArguments(bool targetGiven) {
    static char program[] = "NAME.EXE", target[] = "C:\\OUT";
    char* arguments[] = {program, target};
    dos::SetArguments(targetGiven ? 2 : 1, arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The full screen with the input's keys: without a terminal the stub would run in plain
    // lines and read its answer from standard input, which a fuzz run has none of.
    [[maybe_unused]] static const bool fullScreen = setenv("HBX_CONSOLE", "headless", 1) == 0;
    static fuzz::FuzzMachine machine(std::vector<testkit::DriveLine>{
        {.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = 60000}});
    fuzz::StubImage image;
    if (!fuzz::ParseStubInput(std::span(data, size), image)) return 0;
    machine.Start(fuzz::KeyScript(image.keys, fuzz::kStubKeys, fuzz::kStubClosing));
    machine.Write("C:\\NAME.EXE", image.program);
    if (!image.nextVolume.empty()) machine.Write("C:\\NAME.001", image.nextVolume);
    machine.MakeDirectory("C:\\OUT");
    SetArguments(image.targetGiven);
    stub::RunSelfExtractor("C:\\NAME.EXE", image.lengthField);
    machine.Finish();
    return 0;
}
