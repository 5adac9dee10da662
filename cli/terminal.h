// Questions on the controlling terminal (/dev/tty): the overwrite question and the password,
// never asked when standard input is no terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Whether standard input and standard error are terminals.
bool InputIsTerminal();
bool ErrorIsTerminal();

// Writes `prompt` and reads one line from the terminal, echoed or not. Nothing when standard
// input is no terminal, the terminal cannot be opened, or the read was interrupted (Ctrl-C).
std::optional<std::string> AskTerminal(std::string_view prompt, bool echo);

}  // namespace cli
