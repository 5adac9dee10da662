// The boxes the shell's commands show: the framework's information, error and confirmation
// boxes (centred, waiting for their button), and the status box of the screen module, which
// stays while work goes on. Texts are code page 437.
#pragma once

#include <string_view>

namespace shell {

void Inform(std::string_view text);
void ShowError(std::string_view text);
// The confirmation box with Yes and No: whether Yes was chosen.
bool Confirm(std::string_view text);
// The status box, drawn over the windows as they are now (a dialog just closed is gone).
void ShowStatus(std::string_view text);

}  // namespace shell
