// Dialog controls in scripted scenes: focus, hot keys, input editing, clusters, message boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tv/scene.h"

namespace tvtest {
namespace {

using ::testing::HasSubstr;

using namespace tv;

// A dialog at (10,5)-(50,15): two labelled input lines, a radio cluster, check boxes, buttons.
struct FormDialog {
    TDialog dialog{TRect(10, 5, 50, 15), "Formular"};
    TInputLine* first;
    TInputLine* second;
    TRadioButtons* radio;
    TCheckBoxes* checks;

    FormDialog() {
        first = dialog.insert(std::make_unique<TInputLine>(TRect(12, 1, 24, 2), 8));
        dialog.insert(std::make_unique<TLabel>(TRect(2, 1, 11, 2), "~E~rstes", first));
        second = dialog.insert(std::make_unique<TInputLine>(TRect(12, 2, 24, 3), 8));
        dialog.insert(std::make_unique<TLabel>(TRect(2, 2, 11, 3), "~Z~weites", second));
        radio = dialog.insert(std::make_unique<TRadioButtons>(
            TRect(2, 4, 18, 6), std::vector<std::string>{"~R~ot", cp("~G~rün")}));
        checks = dialog.insert(std::make_unique<TCheckBoxes>(
            TRect(20, 4, 38, 6), std::vector<std::string>{"~L~aut", "~S~chnell"}));
        dialog.insert(std::make_unique<TButton>(TRect(5, 7, 15, 9), "~O~k", cmOK, bfDefault));
        dialog.insert(
            std::make_unique<TButton>(TRect(20, 7, 31, 9), "Abbruch", cmCancel, bfNormal));
    }
};

TEST(Dialog, TabAndLabelHotKeysMoveTheFocus) {
    startScene(R"("ab" Tab "cd" Alt-E "x" F12 Enter)");
    SceneApp app;
    FormDialog form;
    TDataRecord data{std::string("alt1"), std::string("alt2"), std::uint16_t{1}, std::uint16_t{0}};
    EXPECT_EQ(app.executeDialog(form.dialog, &data), cmOK);
    // The focus starts on the first input (its old text selected, so typing replaces it);
    // Tab moves to the second, Alt+E back to the first.
    EXPECT_EQ(app.last().rows(6, 7, 10, 50),
              "║  Erstes    x                         ║\n"
              "║  Zweites   cd                        ║");
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(std::get<std::string>(data[0]), "x");
    EXPECT_EQ(std::get<std::string>(data[1]), "cd");
    EXPECT_EQ(std::get<std::uint16_t>(data[2]), 1);
}

TEST(Dialog, InputLineEditsWithinItsMaximumLength) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {R"("abcdefghijk")", "abcdefgh"},          // at most 8 characters
        {R"("abc" Left Left "X")", "aXbc"},        // insert at the cursor
        {R"("abc" Home Del End Backspace)", "b"},  // delete and backspace
        {R"("abc" Home Ins "XY")", "XYc"},         // overwrite mode
        {R"("abc" Ctrl-Y "z")", "z"},              // clear
    };
    for (const auto& c : cases) {
        startScene(std::string(c.script) + " Enter");
        SceneApp app;
        FormDialog form;
        TDataRecord data;
        EXPECT_EQ(app.executeDialog(form.dialog, &data), cmOK) << c.script;
        EXPECT_EQ(std::get<std::string>(data.at(0)), c.expected) << c.script;
    }
}

// A text that fills the room between the arrows shows whole when the input opens with it
// selected, the cursor in the last cell: nothing is scrolled out of sight.
TEST(Dialog, InputLineOfExactlyItsRoomShowsWhole) {
    startScene("F12 Enter");
    SceneApp app;
    TDialog dialog{TRect(10, 5, 50, 15), "Datum"};
    dialog.insert(std::make_unique<TInputLine>(TRect(2, 1, 12, 2), 8));
    dialog.insert(std::make_unique<TButton>(TRect(5, 7, 15, 9), "~O~k", cmOK, bfDefault));
    TDataRecord data{std::string("01/02/94")};
    app.executeDialog(dialog, &data);
    EXPECT_EQ(app.last().rows(6, 6, 12, 22), " 01/02/94");
}

TEST(Dialog, MaskedInputShowsOnePlaceholderPerCharacter) {
    startScene(R"("geheim" F12 Enter)");
    SceneApp app;
    FormDialog form;
    form.first->masked = true;
    TDataRecord data;
    app.executeDialog(form.dialog, &data);
    EXPECT_EQ(app.last().rows(6, 6, 22, 35), " ******");
    EXPECT_EQ(std::get<std::string>(data.at(0)), "geheim");
}

TEST(Dialog, ClustersToggleByKeyHotKeyAndMouse) {
    // Radio: Alt+G chooses the second; check boxes: Alt+L ticks, Space on the focused one
    // unticks, a click ticks the second.
    startScene(R"(Alt-G F12 Alt-L Space click:35,10 F12 Enter)");
    SceneApp app;
    FormDialog form;
    TDataRecord data;
    EXPECT_EQ(app.executeDialog(form.dialog, &data), cmOK);
    EXPECT_EQ(app.snapshots[0].rows(9, 10, 12, 30), " ( ) Rot\n (•) Grün");
    EXPECT_EQ(app.snapshots[1].rows(9, 10, 30, 48), " [ ] Laut\n [X] Schnell");
    EXPECT_EQ(std::get<std::uint16_t>(data.at(2)), 1);
    EXPECT_EQ(std::get<std::uint16_t>(data.at(3)), 2);
}

TEST(Dialog, EscCancelsAndLeavesTheDataAlone) {
    startScene(R"("neu" Esc)");
    SceneApp app;
    FormDialog form;
    TDataRecord data{std::string("alt")};
    EXPECT_EQ(app.executeDialog(form.dialog, &data), cmCancel);
    EXPECT_EQ(std::get<std::string>(data.at(0)), "alt");
}

TEST(MessageBox, ButtonSetsAndResults) {
    struct Case {
        std::uint16_t options;
        const char* script;
        std::uint16_t result;
        const char* buttons;
    } cases[] = {
        {mfConfirmation | mfYesButton | mfNoButton, "F12 Enter", cmYes, "Ja    ▄    Nein   ▄"},
        {mfConfirmation | mfYesButton | mfNoButton, "F12 Alt-N", cmNo, "Ja    ▄    Nein   ▄"},
        {mfConfirmation | mfYesButton | mfNoButton, "F12 Esc", cmCancel, "Ja    ▄    Nein   ▄"},
        {mfInformation | mfOKButton, "F12 Enter", cmOK, "OK    ▄"},
        {mfError | mfOKButton, "F12 Space", cmOK, "OK    ▄"},
    };
    for (const auto& c : cases) {
        startScene(c.script);
        SceneApp app;
        EXPECT_EQ(messageBox(cp("Lösche selektierte Datei(en)"), c.options), c.result) << c.script;
        const Snapshot& s = app.last();
        const std::string title = s.rows(8, 8, 20, 60);
        EXPECT_THAT(title, HasSubstr((c.options & 3) == mfConfirmation ? "Bestätigung"
                                     : (c.options & 3) == mfError      ? "Fehler"
                                                                       : "Information"))
            << title;
        EXPECT_THAT(s.rows(10, 10, 20, 60), HasSubstr("Lösche selektierte Datei(en)"));
        EXPECT_THAT(s.rows(14, 14, 20, 60), HasSubstr(c.buttons));
    }
}

}  // namespace
}  // namespace tvtest
