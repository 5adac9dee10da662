// hbxengine: carries out the one request the shell left in the work directory.
#include "engine/startup.h"
#include "platform/dos/dos.h"
#include "usage/standard_options.h"

namespace {

constexpr usage::ProgramHelp kHelp{
    "hbxengine", "STARTDIR WORKDIR\\ PROGRAMDIR\\ HB22",
    "The packer of Hyperbale: carries out the one request that the shell hbx left\n"
    "in the work directory (rqstfHBX.&&&), then ends. hbxrun starts it; any other\n"
    "call is refused.",
    "  STARTDIR     the start directory (kept, not used)\n"
    "  WORKDIR\\     the work directory, a DOS path ending in \\ (the request file)\n"
    "  PROGRAMDIR\\  the program directory, a DOS path ending in \\\n"
    "  HB22         the invocation token"};

}  // namespace

int main(int argc, char** argv) {
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    dos::SetArguments(argc, argv);
    return engine::RunEngine();
}
