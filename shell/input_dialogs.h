// The shell's dialogs of input lines: "Passwort setzen", "Wohin sollen die Dateien",
// "Dateimaske setzen", "Selektieren per Wildcard" and the three date dialogs, and the steps of
// the commands built on them.
//
// Each is a modal dialog of the same form: labelled input lines, "~O~k" (the default) and
// "Abbruch"; Esc or Abbruch leaves every setting as it was.
#pragma once

#include <optional>
#include <string>

#include "shell/shell_state.h"

namespace shell {

// "Passwort setzen", prefilled with the password (shown masked). On OK the password is the
// input, or empty when the input begins with a blank. Returns whether OK was chosen.
bool AskPassword(ShellState& state);

// The target-directory step of extraction and copying: "Wohin sollen die Dateien",
// prefilled with targetDir, until the input names a directory that exists ("Zielverzeichnis
// nicht gefunden" and the dialog again otherwise, holding the text typed). Empty or a single blank
// is the current directory. On success targetDir is the full path; false on Cancel. The current
// drive and directory are the same afterwards.
bool AskTargetDirectory(ShellState& state);

// "Dateimaske setzen", prefilled with fileMask (cut to 20). On OK fileMask is the input, or
// "*.*" when the input is empty or begins with a blank. Returns whether OK was chosen.
bool AskFileMask(ShellState& state);

// "Selektieren per Wildcard": the pattern typed, nothing on Cancel.
std::optional<std::string> AskWildcard();

// The date dialogs of the marking commands: "Selektieren von ... bis ...", "Selektieren
// vor ...", "Selektieren nach ...". Each input starts as "  /  /  ".
enum class DateDialog { FromTo, Before, After };

// The dates typed, as ToSortableDate gives them; a bound the dialog does not ask for is
// left out. Nothing on Cancel.
struct DateBounds {
    std::optional<std::string> from;
    std::optional<std::string> to;
};
std::optional<DateBounds> AskDates(DateDialog dialog);

}  // namespace shell
