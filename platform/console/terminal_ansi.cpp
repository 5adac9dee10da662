// Terminal back end of the programs linked with HBX_CONSOLE_ANSI: the ANSI one, no ncurses.
#include "platform/console/terminal_support.h"

namespace console {

std::unique_ptr<Backend> MakeTerminalBackend() { return MakeAnsiBackend(); }

}  // namespace console
