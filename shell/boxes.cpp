/*
 * Shows short texts through the framework's message boxes, which wait for a button, or through the
 * screen module's status box, and ties opening a file to reporting a refusal.
 */
#include "shell/boxes.h"

#include "common/screen.h"
#include "shell/archive_file.h"
#include "tv/application.h"
#include "tv/dialogs.h"

namespace shell {

void Inform(std::string_view text) { tv::messageBox(text, tv::mfInformation | tv::mfOKButton); }

void ShowError(std::string_view text) { tv::messageBox(text, tv::mfError | tv::mfOKButton); }

bool Confirm(std::string_view text) {
    return tv::messageBox(text, tv::mfConfirmation | tv::mfYesButton | tv::mfNoButton) == tv::cmYes;
}

bool OpenedWithMessage(const std::string& path, dos::File& file) {
    const dos::Error error = dos::Open(path, dos::Access::Read, file);
    if (error == dos::errNone) return true;
    Inform(OpenFailedText(path, error));
    return false;
}

void ShowStatus(std::string_view text) {
    // The framework's pending drawing goes out first, or the box would lie over an outdated
    // picture.
    tv::TApplication::application->flushScreen();
    common::MessageBox(text);
}

}  // namespace shell
