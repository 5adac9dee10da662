// The dialogs of the "~O~ptionen" menu with buttons and check boxes: "Sortieren" and
// "Preferenzen". Each runs modally with "~O~k" (the default) and "Abbruch"; Cancel (or Esc)
// changes nothing.
#pragma once

#include "shell/shell_state.h"

namespace shell {

// "Sortieren": the sort key (radio buttons, 0 to 6) and the direction. Returns whether OK
// stored them.
bool AskSortOrder(ShellState& state);

enum class PreferencesChange {
    None,          // Cancel
    Settings,      // method, file handling or file types stored
    ColumnLayout,  // also the two-column flags changed: the shell must restart
};

// "Preferenzen": method, delete after archiving and ask before overwriting, hidden and
// system files (the search attribute follows), and the two-column flags.
PreferencesChange AskPreferences(ShellState& state);

}  // namespace shell
