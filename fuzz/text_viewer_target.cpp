// Fuzz target: the shell's text viewer loading a file. F1 opens the help file C:\PROG\HBX.HLP,
// which is the input after its key bytes (shell_input.h): any bytes, lines of any length, no
// line end, nothing at all, or more than the framework's heap holds; the keys then scroll the
// window both ways before Esc closes it.
#include "fuzz/shell_fixture.h"
#include "fuzz/shell_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ShellMachine machine;
    fuzz::TextViewerInput input;
    if (!fuzz::ParseTextViewerInput(std::span(data, size), input)) return 0;
    machine.Start("F1 " + fuzz::KeyScript(input.keys, fuzz::kTextViewerKeys, fuzz::kShellClosing));
    machine.Write("C:\\PROG\\HBX.HLP", input.file);
    machine.Run();
    return 0;
}
