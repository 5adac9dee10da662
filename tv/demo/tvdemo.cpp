// tvdemo: the windowing framework to try in a terminal. A window with a two-column list, a
// dialog with every kind of control, the file dialog, the change-directory dialog, the
// editor and the message boxes, all from the menu bar or the status line.
#include <string>
#include <vector>

#include "tv/tv.h"

namespace {

using namespace tv;

// The menu items send these commands and TDemoApp::handleEvent turns them into dialogs and
// windows, so a new entry needs a line in both places. Commands such as cmQuit, cmNext and cmClose
// are left to the framework.
enum : std::uint16_t {
    cmOpenFile = 100,
    cmEditFile = 101,
    cmChangeDirectory = 102,
    cmShowDialog = 103,
    cmShowList = 104,
    cmShowMessage = 105,
};

// Passed to the TApplication constructor as a factory; r is a copy, so trimming it here does not
// affect the caller.
std::unique_ptr<TMenuBar> makeMenuBar(TRect r) {
    // The bottom edge is exclusive, so a.y + 1 leaves exactly the top row.
    r.b.y = r.a.y + 1;
    // Some texts are split in two because a hex escape swallows every hex digit after it:
    // "\x84chstes" would read the c as part of the number.
    return std::make_unique<TMenuBar>(
        r, std::vector<TMenuItem>{
               subMenu("~D~atei", 0,
                       {menuItem("~\x99~ffnen...", "F3", kbF3, cmOpenFile, 0),
                        menuItem("~E~ditieren...", "F4", kbF4, cmEditFile, 0),
                        menuItem("~V~erzeichnis wechseln...", "", kbNoKey, cmChangeDirectory, 0),
                        menuItem("~B~eenden", "Alt+X", kbAltX, cmQuit, 0)}),
               subMenu("~F~enster", 0,
                       {menuItem("~D~ialog...", "F5", kbF5, cmShowDialog, 0),
                        menuItem("~L~iste", "", kbNoKey, cmShowList, 0),
                        menuItem("~M~eldung", "", kbNoKey, cmShowMessage, 0),
                        menuItem("~N~\x84"
                                 "chstes",
                                 "F6", kbF6, cmNext, 0),
                        menuItem("~S~chlie\xE1"
                                 "en",
                                 "Alt+F3", kbAltF3, cmClose, 0)}),
           });
}

std::unique_ptr<TStatusLine> makeStatusLine(TRect r) {
    // Keeps just the bottom row: with b.y at 25, the line occupies row 24.
    r.a.y = r.b.y - 1;
    // The one definition spans 0 to 0xFFFF, the whole 16-bit range. cmSave and cmResize have no
    // entry in the menu bar above, so their keys are bound here.
    return std::make_unique<TStatusLine>(
        r, std::vector<TStatusDef>{{0,
                                    0xFFFF,
                                    {{"~Alt+X~ Beenden", kbAltX, cmQuit},
                                     {"~F10~ Men\x81", kbF10, cmMenu},
                                     {"~F2~ Speichern", kbF2, cmSave},
                                     {"~Ctrl+F5~ Verschieben", kbCtrlF5, cmResize},
                                     {"~Alt+F3~ Schlie\xE1"
                                      "en",
                                      kbAltF3, cmClose}}}});
}

// A list box in a window takes the window's text colours.
class TWindowListBox : public TListBox {
public:
    using TListBox::TListBox;
    // The length is passed explicitly and must match the number of bytes in the string.
    TPalette getPalette() const override { return {"\x06\x06\x07\x01\x02", 5}; }
};

class TDemoApp : public TApplication {
public:
    TDemoApp() : TApplication(makeStatusLine, makeMenuBar) {
        // The default handler answers cmCancel to everything, which would turn find, replace and
        // save prompts into refusals. It has to be replaced before the first editor opens, since
        // loading a file can already report an error.
        TEditor::editorDialog = standardEditorDialog;
        showList();
    }

    void handleEvent(TEvent& event) override {
        // The base class goes first; an event it has used up no longer counts as evCommand and
        // falls out at the next test.
        TApplication::handleEvent(event);
        if (event.what != evCommand) return;
        switch (event.message.command) {
            case cmOpenFile: openFile(); break;
            case cmEditFile: editFile(); break;
            // The braces give the dialog its own scope; without them the later case labels would
            // jump over its initialisation, which does not compile.
            case cmChangeDirectory: {
                TChDirDialog dialog(5);
                executeDialog(dialog, nullptr);
                break;
            }
            case cmShowDialog: showDialog(); break;
            case cmShowList: showList(); break;
            case cmShowMessage:
                // Split because "\x03Da" would be read as one hex number.
                messageBox(
                    "\x03"
                    "Das ist eine Information.",
                    mfInformation | mfOKButton);
                break;
            // Returning here skips clearEvent, so a command unknown to the demo stays available to
            // others.
            default: return;
        }
        clearEvent(event);
    }

private:
    void showList() {
        auto window = std::make_unique<TWindow>(TRect(2, 1, 60, 15), "Demo-Fenster", 1);
        TScrollBar* bar = window->standardScrollBar(true, true);
        // The list fills the window inside its one-cell frame: 58 by 14 outside, 56 by 12 inside.
        // The window owns the list and the bar; the raw pointers are just for setting them up.
        auto* list = window->insert(std::make_unique<TWindowListBox>(TRect(1, 1, 57, 13), 2, bar));
        std::vector<std::string> lines;
        // Two columns of 12 rows show 24 entries, so 60 lines give the scroll bar something to do.
        for (int i = 1; i <= 60; ++i) lines.push_back("Zeile " + std::to_string(i));
        list->newList(std::move(lines));
        insertWindow(std::move(window));
    }

    // The data record follows the order in which the input controls are inserted: name 0, password
    // 1, method 2, flags 3. Labels and buttons take no slot. Moving a control means moving its
    // value and the indexes used after the dialog.
    void showDialog() {
        TDialog dialog(TRect(10, 4, 60, 18), "Einstellungen");
        // Inserted before its label, because the label needs the pointer to the control it belongs
        // to.
        auto* name = dialog.insert(std::make_unique<TInputLine>(TRect(14, 2, 40, 3), 20));
        dialog.insert(std::make_unique<TLabel>(TRect(2, 2, 13, 3), "~N~ame", name));
        auto* password = dialog.insert(std::make_unique<TInputLine>(TRect(14, 3, 40, 4), 12));
        password->masked = true;
        dialog.insert(std::make_unique<TLabel>(TRect(2, 3, 13, 4), "~P~asswort", password));
        auto* method = dialog.insert(std::make_unique<TRadioButtons>(
            TRect(3, 6, 22, 9), std::vector<std::string>{"~S~chnell", "~N~ormal", "~M~aximal"}));
        dialog.insert(std::make_unique<TLabel>(TRect(2, 5, 12, 6), "Methode", method));
        auto* flags = dialog.insert(std::make_unique<TCheckBoxes>(
            TRect(24, 6, 47, 8), std::vector<std::string>{"~F~ragen", "~L~\x94schen"}));
        dialog.insert(std::make_unique<TLabel>(TRect(23, 5, 33, 6), "Optionen", flags));
        dialog.insert(std::make_unique<TButton>(TRect(12, 10, 22, 12), "~O~k", cmOK, bfDefault));
        dialog.insert(
            std::make_unique<TButton>(TRect(25, 10, 36, 12), "Abbruch", cmCancel, bfNormal));
        // The types are spelled out so that the record gets strings and 16-bit numbers, matching
        // what the controls exchange.
        TDataRecord data{std::string("Hyperbale"), std::string(), std::uint16_t{1},
                         std::uint16_t{1}};
        if (executeDialog(dialog, &data) == cmOK)
            messageBox(formatText("\x03Name: %s\n\x03Methode: %d",
                                  {dataText(data, 0), dataNumber(data, 2)}),
                       mfInformation | mfOKButton);
    }

    // An empty string stands for a cancelled dialog, and both callers test for it.
    std::string chooseFile(const char* title) {
        TFileDialog dialog("*.*", title, "~N~ame", fdOKButton, 5);
        return executeDialog(dialog, nullptr) == cmOK ? dialog.getFileName() : std::string();
    }

    void openFile() {
        const std::string name = chooseFile(
            "Datei \x94"
            "ffnen");
        if (!name.empty()) messageBox("\x03" + name, mfInformation | mfOKButton);
    }

    void editFile() {
        const std::string name = chooseFile("Editiere Datei");
        if (name.empty()) return;
        TRect r = deskTop->getExtent();
        // The window's editor loads the file while it is being constructed, so load errors are
        // reported before the window is inserted. A name that does not exist yet opens as an empty
        // text.
        insertWindow(std::make_unique<TEditWindow>(r, name, wnNoNumber));
    }
};

}  // namespace

int main() {
    TDemoApp app;
    app.run();
    return 0;
}
