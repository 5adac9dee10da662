// The standard questions and dialogs of the editor, in English.
#include "tv/application.h"
#include "tv/controls.h"
#include "tv/editor.h"
#include "tv/filedialogs.h"

namespace tv {
namespace {

// The buttons hang from the right edge, so the same code fits every width used here: at 38 columns
// x is 14, giving OK 14-24 and Cancel 25-35, and three columns stay free beside the frame.
void addButtons(TDialog& dialog, int y) {
    const int x = dialog.size.x - 24;
    dialog.insert(std::make_unique<TButton>(TRect(x, y, x + 10, y + 2), "O~K~", cmOK, bfDefault));
    dialog.insert(
        std::make_unique<TButton>(TRect(x + 11, y, x + 21, y + 2), "Cancel", cmCancel, bfNormal));
}

// The label takes row y and the input the row below it. The label is linked to the input, so the
// input has to be built and inserted first.
TInputLine* addInput(TDialog& dialog, int y, const char* label) {
    auto* input =
        dialog.insert(std::make_unique<TInputLine>(TRect(3, y + 1, dialog.size.x - 4, y + 2), 80));
    dialog.insert(std::make_unique<TLabel>(TRect(2, y, 3 + cstrLen(label), y + 1), label, input));
    return input;
}

// Runs the dialog on a copy of the search settings and writes them back only when the answer is
// not cmCancel, so a cancelled dialog leaves info as it was.
std::uint16_t runFind(TEditorDialogInfo& info) {
    TDialog dialog(TRect(0, 0, 38, 12), "Find");
    dialog.options |= ofCentered;
    addInput(dialog, 2, "~T~ext to find");
    dialog.insert(std::make_unique<TCheckBoxes>(
        TRect(3, 5, 35, 7), std::vector<std::string>{"~C~ase sensitive", "~W~hole words only"}));
    addButtons(dialog, 9);
    // The record lists its values in the order the controls were inserted, text first and check
    // boxes second, and they are read back by the same indexes. The mask 3 works because
    // efCaseSensitive and efWholeWordsOnly have the values of the first two boxes.
    TDataRecord data{info.findStr, static_cast<std::uint16_t>(info.options & 3)};
    const std::uint16_t result = TApplication::application->executeDialog(dialog, &data);
    if (result != cmCancel) {
        info.findStr = dataText(data, 0);
        // This replaces all the options, so replace flags left from an earlier search do not
        // survive an accepted find: 0x000D goes in as 1 and, with the boxes untouched, comes back
        // as 1.
        info.options = dataNumber(data, 1);
    }
    return result;
}

// Works as runFind does, with the new text as a second input. Inserting another control with data
// means shifting the indexes used below.
std::uint16_t runReplace(TEditorDialogInfo& info) {
    TDialog dialog(TRect(0, 0, 40, 16), "Replace");
    dialog.options |= ofCentered;
    addInput(dialog, 2, "~T~ext to find");
    addInput(dialog, 5, "~N~ew text");
    dialog.insert(std::make_unique<TCheckBoxes>(
        TRect(3, 8, 37, 12), std::vector<std::string>{"~C~ase sensitive", "~W~hole words only",
                                                      "~P~rompt on replace", "~R~eplace all"}));
    addButtons(dialog, 13);
    // The check boxes hold case, whole words, prompt and replace-all in bits 0-3.
    const auto bits = static_cast<std::uint16_t>((info.options & 3) |
                                                 ((info.options & efPromptOnReplace) ? 4 : 0) |
                                                 ((info.options & efReplaceAll) ? 8 : 0));
    TDataRecord data{info.findStr, info.replaceStr, bits};
    const std::uint16_t result = TApplication::application->executeDialog(dialog, &data);
    if (result != cmCancel) {
        info.findStr = dataText(data, 0);
        info.replaceStr = dataText(data, 1);
        // The boxes are turned back into ef flags. Options of 0x001D show as bits 13 and return as
        // 0x000D, because efDoReplace has no box and is dropped; whoever needs it must set it
        // after the dialog.
        const std::uint16_t v = dataNumber(data, 2);
        info.options = static_cast<std::uint16_t>((v & 3) | ((v & 4) ? efPromptOnReplace : 0) |
                                                  ((v & 8) ? efReplaceAll : 0));
    }
    return result;
}

// No data record is used here: the dialog starts on the current directory with "*.*", and the full
// path is asked from it once it has closed. As that wildcard names no extension, getFileName adds
// none.
std::uint16_t runSaveAs(TEditorDialogInfo& info) {
    TFileDialog dialog("*.*", "Save file as", "~N~ame", fdOKButton, 101);
    const std::uint16_t result = TApplication::application->executeDialog(dialog, nullptr);
    if (result != cmCancel) info.fileName = dialog.getFileName();
    return result;
}

std::uint16_t tell(const std::string& text, std::uint16_t options) {
    return messageBox(text, options);
}

}  // namespace

std::uint16_t standardEditorDialog(TEditorDialogKind kind, TEditorDialogInfo& info) {
    // Without an application nothing can run a dialog, so the question counts as cancelled.
    if (!TApplication::application) return cmCancel;
    switch (kind) {
        case edOutOfMemory:
            return tell("Not enough memory for this operation.", mfError | mfOKButton);
        case edReadError:
            return tell("Error reading file " + info.fileName + ".", mfError | mfOKButton);
        case edWriteError:
            return tell("Error writing file " + info.fileName + ".", mfError | mfOKButton);
        case edCreateError:
            return tell("Error creating file " + info.fileName + ".", mfError | mfOKButton);
        case edTooLarge:
            // The limit is written out in the text and must be changed together with
            // TEditor::maxBufferSize.
            return tell(
                "File " + info.fileName + " is too large to be edited (more than 65000 bytes).",
                mfError | mfOKButton);
        case edSaveModify:
            return tell(info.fileName + " has been modified. Save?", mfInformation | mfYesNoCancel);
        case edSaveUntitled: return tell("Save untitled file?", mfInformation | mfYesNoCancel);
        case edSearchFailed: return tell("Search string not found.", mfError | mfOKButton);
        case edReplacePrompt:
            return tell("Replace this occurrence?", mfConfirmation | mfYesNoCancel);
        case edFind: return runFind(info);
        case edReplace: return runReplace(info);
        case edSaveAs: return runSaveAs(info);
    }
    // Each kind in the enumeration returns above; a value outside it is answered with cancel.
    return cmCancel;
}

}  // namespace tv
