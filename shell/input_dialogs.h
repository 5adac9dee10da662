// The shell's small dialogs of one input line ("Passwort setzen", "Wohin sollen die Dateien"),
// and the steps of the commands built on them.
//
// Each is a modal dialog of the same form: a labelled input line, "~O~k" (the default) and
// "Abbruch"; Esc or Abbruch leaves every setting as it was.
#pragma once

#include "shell/shell_state.h"

namespace shell {

// "Passwort setzen", prefilled with the password (shown masked). On OK the password is the
// input, or empty when the input begins with a blank. Returns whether OK was chosen.
bool AskPassword(ShellState& state);

// The target-directory step of extraction and copying: "Wohin sollen die Dateien",
// prefilled with targetDir, until the input names a directory that exists ("Zielverzeichnis
// nicht gefunden" and the dialog again otherwise). Empty or a single blank is the current
// directory. On success targetDir is the full path; false on Cancel. The current drive and
// directory are the same afterwards.
bool AskTargetDirectory(ShellState& state);

}  // namespace shell
