#include "shell/input_dialogs.h"

#include <string_view>

#include "platform/dos/dos.h"
#include "tv/application.h"
#include "tv/controls.h"
#include "tv/dialogs.h"

namespace shell {
namespace {

constexpr std::size_t kTargetDirLimit = 60;

// One row of the dialogs' table: title, label and input, at the bounds the dialog has.
struct InputDialogForm {
    std::string_view title;
    std::string_view label;
    tv::TRect labelBounds;
    tv::TRect inputBounds;
    std::size_t maxLength;
    bool masked;
};

constexpr InputDialogForm kPasswordDialog = {"Passwort setzen", "~P~asswort",   {2, 2, 12, 3},
                                             {3, 3, 17, 4},     kPasswordLimit, true};
constexpr InputDialogForm kTargetDirDialog = {"Wohin sollen die Dateien",
                                              "~Z~ielverzeichnis",
                                              {2, 2, 20, 3},
                                              {3, 3, 33, 4},
                                              kTargetDirLimit,
                                              false};

// Runs the dialog on `text`; on OK `text` holds the input.
bool RunInputDialog(const InputDialogForm& form, std::string& text) {
    tv::TDialog dialog(tv::TRect(20, 8, 60, 16), std::string(form.title));
    auto* input = dialog.insert(
        std::make_unique<tv::TInputLine>(form.inputBounds, static_cast<int>(form.maxLength)));
    input->masked = form.masked;
    dialog.insert(std::make_unique<tv::TLabel>(form.labelBounds, std::string(form.label), input));
    dialog.insert(
        std::make_unique<tv::TButton>(tv::TRect(5, 5, 15, 7), "~O~k", tv::cmOK, tv::bfDefault));
    dialog.insert(std::make_unique<tv::TButton>(tv::TRect(20, 5, 31, 7), "Abbruch", tv::cmCancel,
                                                tv::bfNormal));
    tv::TDataRecord data = {text};
    if (tv::TApplication::application->executeDialog(dialog, &data) == tv::cmCancel) return false;
    text = tv::dataText(data, 0);
    return true;
}

std::string CurrentDirectory() {
    std::string path;
    return dos::GetCurrentDirectory(0, path) == dos::errNone ? path : std::string();
}

// Whether DOS can change into `path`; the current drive and directory are restored.
bool DirectoryExists(const std::string& path) {
    const std::string current = CurrentDirectory();
    const bool exists = dos::ChangeDirectory(path) == dos::errNone;
    if (!current.empty()) dos::ChangeDirectory(current);
    return exists;
}

}  // namespace

bool AskPassword(ShellState& state) {
    std::string text = state.password;
    if (!RunInputDialog(kPasswordDialog, text)) return false;
    state.password = !text.empty() && text[0] == ' ' ? std::string() : Cut(text, kPasswordLimit);
    return true;
}

bool AskTargetDirectory(ShellState& state) {
    for (;;) {
        std::string text = Cut(state.targetDir, kTargetDirLimit);
        if (!RunInputDialog(kTargetDirDialog, text)) return false;
        if (text == " ") text.clear();
        if (text.empty()) {
            state.targetDir = CurrentDirectory();
            return true;
        }
        std::string full;
        if (dos::ExpandPath(text, full) == dos::errNone && DirectoryExists(full)) {
            state.targetDir = full;
            return true;
        }
        tv::messageBox("Zielverzeichnis nicht gefunden", tv::mfError | tv::mfOKButton);
    }
}

}  // namespace shell
