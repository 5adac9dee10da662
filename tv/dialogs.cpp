/*
 * Turns keys and button commands into the result of a modal dialog, and builds the ready-made
 * boxes on top of that. Enter and Esc do not end a dialog themselves: they press a button or queue
 * cmCancel, and the resulting command comes back through handleEvent, which ends the modal state.
 * The box functions need a running TApplication for the desktop size and for executeDialog, and
 * answer cmCancel without one.
 */
#include "tv/dialogs.h"

#include "tv/application.h"
#include "tv/controls.h"

namespace tv {

TDialog::TDialog(const TRect& bounds, std::string title)
    : TWindow(bounds, std::move(title), wnNoNumber) {
    // With no grow flags the dialog keeps its size when its owner is resized.
    growMode = 0;
    flags = wfMove | wfClose;
    palette = wpGrayWindow;
}

// Maps the colours 1 to 32 used by the controls to 0x20 to 0x3F in the owner's palette, so colour
// 1 becomes 0x20.
TPalette TDialog::getPalette() const {
    static constexpr char dialog[] =
        "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
        "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F";
    return {dialog, 32};
}

void TDialog::handleEvent(TEvent& event) {
    // The controls get the event first; Enter or Esc arrives below only if none of them used it.
    TWindow::handleEvent(event);
    if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbEsc) {
            clearEvent(event);
            putEvent(TEvent::command(cmCancel));
        } else if (event.keyDown.keyCode == kbEnter) {
            clearEvent(event);
            // The focused button, or else the default one.
            auto* button = dynamic_cast<TButton*>(current);
            // A disabled button, or a focused control that is no button, leaves Enter to the
            // default button through the broadcast.
            if (button && !(button->state & sfDisabled)) button->press();
            else message(this, evBroadcast, cmDefault, nullptr);
        }
    } else if (event.what == evCommand) {
        switch (event.message.command) {
            case cmOK:
            case cmCancel:
            case cmYes:
            case cmNo:
                // Outside a modal run the command is left uncleared for others. endModal comes
                // first because it still reads the command from the event.
                if (state & sfModal) {
                    endModal(event.message.command);
                    clearEvent(event);
                }
                break;
            default: break;
        }
    }
}

bool TDialog::valid(std::uint16_t command) {
    // Cancelling skips the controls' checks, so invalid input cannot keep the user in the dialog.
    return command == cmCancel || TWindow::valid(command);
}

std::uint16_t messageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t options) {
    TApplication* app = TApplication::application;
    if (!app) return cmCancel;
    // The two low bits choose the title: mfInformation | mfOKButton is 0x0402, and 0x0402 & 3
    // gives 2, "Information".
    TDialog dialog(bounds, std::string(TMessageBoxTexts::titles[options & 3]));
    // Ends above the button rows: in a box 9 high the text has rows 2 to 5 and the buttons rows 6
    // and 7.
    dialog.insert(std::make_unique<TStaticText>(TRect(3, 2, dialog.size.x - 2, dialog.size.y - 3),
                                                std::string(text)));

    struct ButtonKind {
        std::uint16_t flag;
        std::string_view title;
        std::uint16_t command;
    };
    // The table order is the order of the buttons from left to right, and the first one present
    // becomes the default.
    static constexpr ButtonKind kinds[] = {
        {mfYesButton, TMessageBoxTexts::yes, cmYes},
        {mfNoButton, TMessageBoxTexts::no, cmNo},
        {mfOKButton, TMessageBoxTexts::ok, cmOK},
        {mfCancelButton, TMessageBoxTexts::cancel, cmCancel},
    };
    constexpr int buttonWidth = 10, gap = 2;
    int count = 0;
    for (const auto& k : kinds)
        if (options & k.flag) ++count;
    // Centres the row: two buttons take 2 * 10 + 2 = 22 cells, so in a box 40 wide they start at 9
    // and 21.
    int x = (dialog.size.x - (count * buttonWidth + (count - 1) * gap)) / 2;
    bool first = true;
    for (const auto& k : kinds) {
        if (!(options & k.flag)) continue;
        dialog.insert(std::make_unique<TButton>(
            TRect(x, dialog.size.y - 3, x + buttonWidth, dialog.size.y - 1), std::string(k.title),
            k.command, first ? bfDefault : bfNormal));
        x += buttonWidth + gap;
        first = false;
    }
    return app->executeDialog(dialog, nullptr);
}

std::uint16_t messageBox(std::string_view text, std::uint16_t options) {
    TApplication* app = TApplication::application;
    if (!app) return cmCancel;
    const TPoint desk = app->deskTop->size;
    constexpr int w = 40, h = 9;
    const TRect r((desk.x - w) / 2, (desk.y - h) / 2, (desk.x - w) / 2 + w, (desk.y - h) / 2 + h);
    return messageBoxRect(r, text, options);
}

std::uint16_t inputBox(std::string_view title, std::string_view label, std::string& text,
                       int maxLength) {
    TApplication* app = TApplication::application;
    if (!app) return cmCancel;
    const TPoint desk = app->deskTop->size;
    constexpr int w = 60, h = 8;
    TDialog dialog(
        TRect((desk.x - w) / 2, (desk.y - h) / 2, (desk.x - w) / 2 + w, (desk.y - h) / 2 + h),
        std::string(title));
    // cstrLen leaves out the tildes that mark the hot key, so "~N~ame" counts 4 and the input line
    // starts at column 8.
    const int labelWidth = cstrLen(label);
    auto* input =
        dialog.insert(std::make_unique<TInputLine>(TRect(4 + labelWidth, 2, w - 3, 3), maxLength));
    dialog.insert(
        std::make_unique<TLabel>(TRect(2, 2, 3 + labelWidth, 3), std::string(label), input));
    dialog.insert(std::make_unique<TButton>(TRect(w - 24, h - 3, w - 14, h - 1),
                                            std::string(TMessageBoxTexts::ok), cmOK, bfDefault));
    dialog.insert(std::make_unique<TButton>(TRect(w - 13, h - 3, w - 3, h - 1),
                                            std::string(TMessageBoxTexts::cancel), cmCancel,
                                            bfNormal));
    TDataRecord data{text};
    const std::uint16_t result = app->executeDialog(dialog, &data);
    // After a cancel the caller's text stays as it was.
    if (result != cmCancel) text = dataText(data, 0);
    return result;
}

}  // namespace tv
