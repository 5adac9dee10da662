// Dialogs and message boxes.
//
// A dialog is a grey window without number that runs modally (TGroup::execView or
// TApplication::executeDialog). Tab and Shift+Tab move the focus between its controls,
// Enter presses the focused button (or else the default one), Esc ends it with cmCancel,
// and a button's command cmOK, cmCancel, cmYes or cmNo ends it with that command.
//
// Message boxes are centred dialogs with a title by kind and a set of buttons; they return
// the command of the button pressed (cmCancel for Esc).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tv/window.h"

namespace tv {

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, std::string title);
    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;
    TPalette getPalette() const override;
};

// Message box kinds (low byte) and buttons (high byte).
enum : std::uint16_t {
    mfWarning = 0x0000,
    mfError = 0x0001,
    mfInformation = 0x0002,
    mfConfirmation = 0x0003,
    mfYesButton = 0x0100,
    mfNoButton = 0x0200,
    mfOKButton = 0x0400,
    mfCancelButton = 0x0800,
    mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
    mfOKCancel = mfOKButton | mfCancelButton,
};

// The texts message boxes use (code page 437, like every text of the framework).
struct TMessageBoxTexts {
    static constexpr std::string_view titles[4] = {"Warnung", "Fehler", "Information",
                                                   "Best\x84tigung"};
    static constexpr std::string_view yes = "~J~a";
    static constexpr std::string_view no = "~N~ein";
    static constexpr std::string_view ok = "O~K~";
    static constexpr std::string_view cancel = "Abbruch";
};

// A box of 40 x 9 centred on the desktop; the text is wrapped to its width.
std::uint16_t messageBox(std::string_view text, std::uint16_t options);
// The same with the box's bounds given (desktop coordinates).
std::uint16_t messageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t options);
// A small dialog with a label and one input line; returns cmOK or cmCancel.
std::uint16_t inputBox(std::string_view title, std::string_view label, std::string& text,
                       int maxLength);

}  // namespace tv
