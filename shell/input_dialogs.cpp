/*
 * Asks the user for the shell's settings and selection criteria through small modal dialogs built
 * from one table of forms. An Ask function fills in the starting text, runs the form and converts
 * the input only after OK; on cancel the shell state keeps its values. RunInputDialog carries the
 * texts in and out through a data record whose entries follow the order of the input lines. Only
 * the target directory is checked against the disk, and its dialog repeats until the input is
 * accepted or cancelled.
 */
#include "shell/input_dialogs.h"

#include <string_view>
#include <vector>

#include "common/screen.h"
#include "common/secrets.h"
#include "platform/dos/dos.h"
#include "shell/boxes.h"
#include "shell/entry_line.h"
#include "tv/application.h"
#include "tv/controls.h"
#include "tv/dialogs.h"

namespace shell {
namespace {

constexpr std::size_t kTargetDirLimit = 60;
constexpr std::size_t kFileMaskLimit = 20;
constexpr std::size_t kWildcardLimit = 10;
constexpr std::size_t kDateLimit = 8;
// Shown as an empty date to type over; left unchanged, it becomes a key of eight blanks, which
// sorts before every key made of digits.
constexpr char kNoDate[] = "  /  /  ";

// One labelled input line of a dialog, at the bounds it has there.
struct InputField {
    std::string_view label;  // UTF-8
    tv::TRect labelBounds;
    tv::TRect inputBounds;
    std::size_t maxLength;
};

// One row of the dialogs' table: the title and one or two input lines.
struct InputDialogForm {
    std::string_view title;  // UTF-8
    InputField first;
    // Empty for a dialog with one input line; AskDates also takes the number of texts from it.
    std::optional<InputField> second;
    bool masked = false;
};

const InputDialogForm kPasswordDialog = {
    "Passwort setzen", {"~P~asswort", {2, 2, 12, 3}, {3, 3, 17, 4}, kPasswordLimit}, {}, true};
const InputDialogForm kTargetDirDialog = {
    "Wohin sollen die Dateien",
    {"~Z~ielverzeichnis", {2, 2, 20, 3}, {3, 3, 33, 4}, kTargetDirLimit},
    {}};
const InputDialogForm kFileMaskDialog = {
    "Dateimaske setzen", {"~D~ateimaske", {2, 2, 13, 3}, {3, 3, 17, 4}, kFileMaskLimit}, {}};
const InputDialogForm kWildcardDialog = {
    "Selektieren per Wildcard", {"~W~ildcard", {2, 2, 13, 3}, {3, 3, 25, 4}, kWildcardLimit}, {}};
const InputDialogForm kFromToDialog = {
    "Selektieren von ... bis ...",
    {"~V~on tt/mm/jj", {2, 2, 17, 3}, {3, 3, 13, 4}, kDateLimit},
    InputField{"~B~is tt/mm/jj", {22, 2, 35, 3}, {23, 3, 33, 4}, kDateLimit}};
const InputDialogForm kBeforeDialog = {
    "Selektieren vor ...", {"~V~or tt/mm/jj", {2, 2, 18, 3}, {3, 3, 13, 4}, kDateLimit}, {}};
const InputDialogForm kAfterDialog = {
    "Selektieren nach ...", {"~N~ach tt/mm/jj", {2, 2, 17, 3}, {3, 3, 13, 4}, kDateLimit}, {}};

// The input line goes in before its label because the label needs the pointer to it. The dialog
// owns both, so the returned pointer must not outlive the dialog.
tv::TInputLine* InsertField(tv::TDialog& dialog, const InputField& field, bool masked) {
    auto* input = dialog.insert(
        std::make_unique<tv::TInputLine>(field.inputBounds, static_cast<int>(field.maxLength)));
    input->masked = masked;
    dialog.insert(
        std::make_unique<tv::TLabel>(field.labelBounds, common::Cp437(field.label), input));
    return input;
}

// Runs the dialog on `texts` (one per input line); on OK `texts` holds the inputs.
bool RunInputDialog(const InputDialogForm& form, std::vector<std::string>& texts) {
    // The dialog is 40 columns by 8 rows; the bounds in the forms and of the buttons count from
    // its own corner, not the screen's.
    tv::TDialog dialog(tv::TRect(20, 8, 60, 16), common::Cp437(form.title));
    InsertField(dialog, form.first, form.masked);
    if (form.second) InsertField(dialog, *form.second, form.masked);
    dialog.insert(
        std::make_unique<tv::TButton>(tv::TRect(5, 5, 15, 7), "~O~k", tv::cmOK, tv::bfDefault));
    dialog.insert(std::make_unique<tv::TButton>(tv::TRect(20, 5, 31, 7), "Abbruch", tv::cmCancel,
                                                tv::bfNormal));
    // `texts` needs exactly one entry per input line, in the order they were inserted; the record
    // is matched to the lines by position.
    tv::TDataRecord data(texts.begin(), texts.end());
    // Cancel returns before `texts` is written, so the caller's starting values survive.
    if (tv::TApplication::application->executeDialog(dialog, &data) == tv::cmCancel) return false;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = tv::dataText(data, i);
    return true;
}

// For forms with a single input line; `text` changes only on OK.
bool RunInputDialog(const InputDialogForm& form, std::string& text) {
    std::vector<std::string> texts = {text};
    if (!RunInputDialog(form, texts)) return false;
    text = texts[0];
    return true;
}

// Drive 0 is the current drive. An empty result means that DOS gave no directory.
std::string CurrentDirectory() {
    std::string path;
    return dos::GetCurrentDirectory(0, path) == dos::errNone ? path : std::string();
}

// Whether DOS can change into `path`; the current drive and directory are restored.
bool DirectoryExists(const std::string& path) {
    // Has to be read before the trial change below, which moves the whole program's current
    // directory.
    const std::string current = CurrentDirectory();
    const bool exists = dos::ChangeDirectory(path) == dos::errNone;
    if (!current.empty()) dos::ChangeDirectory(current);
    return exists;
}

bool BeginsWithBlank(const std::string& text) { return !text.empty() && text[0] == ' '; }

}  // namespace

bool AskPassword(ShellState& state) {
    std::string text = state.password;
    if (!RunInputDialog(kPasswordDialog, text)) return false;
    // A leading blank removes the password, whatever follows it. The dialog starts with the
    // present password, so OK without typing keeps it.
    state.password = BeginsWithBlank(text) ? std::string() : Cut(text, kPasswordLimit);
    common::Wipe(text);
    return true;
}

bool AskTargetDirectory(ShellState& state) {
    // After a directory that is not there the dialog comes back with what was typed.
    std::string text = Cut(state.targetDir, kTargetDirLimit);
    for (;;) {
        if (!RunInputDialog(kTargetDirDialog, text)) return false;
        // A single blank counts as no input, and no input selects the current directory.
        if (text == " ") text.clear();
        if (text.empty()) {
            state.targetDir = CurrentDirectory();
            return true;
        }
        std::string full;
        // The full path is what gets tested and stored, so a relative input such as "SUB" keeps
        // its meaning when the current directory changes later.
        if (dos::ExpandPath(text, full) == dos::errNone && DirectoryExists(full)) {
            state.targetDir = full;
            return true;
        }
        ShowError("Zielverzeichnis nicht gefunden");
    }
}

bool AskFileMask(ShellState& state) {
    std::string text = Cut(state.fileMask, kFileMaskLimit);
    if (!RunInputDialog(kFileMaskDialog, text)) return false;
    // A leading blank resets the mask to all files.
    state.fileMask = BeginsWithBlank(text) ? "*.*" : NamePattern(text);
    return true;
}

// No value means cancelled; an empty string means OK was chosen with nothing typed, and callers
// must tell the two apart.
std::optional<std::string> AskWildcard() {
    std::string text;
    if (!RunInputDialog(kWildcardDialog, text)) return std::nullopt;
    return text;
}

std::optional<DateBounds> AskDates(DateDialog kind) {
    const InputDialogForm& form = kind == DateDialog::FromTo   ? kFromToDialog
                                  : kind == DateDialog::Before ? kBeforeDialog
                                                               : kAfterDialog;
    // One text per input line of the chosen form. With a single line, front() and back() below are
    // the same element, so either bound can be read without asking which form ran.
    std::vector<std::string> texts(form.second ? 2 : 1, kNoDate);
    if (!RunInputDialog(form, texts)) return std::nullopt;
    DateBounds bounds;
    // Before leaves `from` unset and After leaves `to` unset; FromTo sets both: "1/2/97" and
    // "28/2/97" give 19970201 and 19970228.
    if (kind != DateDialog::Before) bounds.from = ToSortableDate(texts.front());
    if (kind != DateDialog::After) bounds.to = ToSortableDate(texts.back());
    return bounds;
}

}  // namespace shell
