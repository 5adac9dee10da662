// The boxes the shell's commands show: the framework's information, error and confirmation
// boxes (centred, waiting for their button), and the status box of the screen module, which
// stays while work goes on. Texts are code page 437.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace shell {

void Inform(std::string_view text);
void ShowError(std::string_view text);
// The confirmation box with Yes and No: whether Yes was chosen.
bool Confirm(std::string_view text);
// Opens `path` read-only into `file`; when DOS refuses, the information box of OpenFailedText
// and false.
bool OpenedWithMessage(const std::string& path, dos::File& file);
// The status box, drawn over the windows as they are now (a dialog just closed is gone).
void ShowStatus(std::string_view text);

}  // namespace shell
