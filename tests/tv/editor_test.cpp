// The file editor in scripted scenes: editing and saving, block marking and the clipboard,
// find, replace, save as, a save that does not fit, and a file too large for the editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/kit/kit.h"
#include "tests/tv/scene.h"

namespace tvtest {
namespace {

using ::testing::HasSubstr;

using namespace tv;
using testkit::ReadHostFile;
using testkit::WriteHostFile;

// Plays scripted keys into TEditWindow and checks both the screen and the bytes that reach the
// disk. The fixture writes a two-line file to a temporary DOS drive; run() queues the script,
// builds the app and its window and plays the keys until Alt-X. F12 takes a snapshot, so
// snapshots[0] is the screen at the first F12. The status line built here, on the bottom row,
// turns F2, F3 and Alt-X into the commands the scripts rely on.
std::unique_ptr<TStatusLine> editorStatusLine(TRect screen) {
    screen.a.y = screen.b.y - 1;
    return std::make_unique<TStatusLine>(
        screen, std::vector<TStatusDef>{{0,
                                         0xFFFF,
                                         {{"~F2~ Save", kbF2, cmSave},
                                          {"~F3~ Save as", kbF3, cmSaveAs},
                                          {"~Alt+X~ Exit", kbAltX, cmQuit}}}});
}

class EditorTest : public ::testing::Test {
protected:
    // These TEditor members are static and outlive a test, so a clipboard or search option left by
    // one test would otherwise reach the next.
    EditorTest() {
        TEditor::editorDialog = standardEditorDialog;
        TEditor::clipboard.clear();
        TEditor::lastSearch = {};
        // Each line is 10 characters plus CR LF, so the second line starts at offset 12.
        WriteHostFile(drive.HostPath("C:\\TEXT.TXT"), "ZEILE EINS\r\nZEILE ZWEI\r\n");
    }
    ~EditorTest() override { TEditor::editorDialog = defEditorDialog; }

    // Opens C:\TEXT.TXT in an editor window filling the desktop and runs the script.
    TEditWindow* run(const std::string& script) {
        // The appended Alt-X ends app->run(). A script that modifies the text has to save it or
        // answer the question that Alt-X then brings up.
        startScene(script + " Alt-X");
        // On a repeated call the new app is built before the old one is destroyed; the earlier
        // snapshots and window pointer are invalid from then on.
        app = std::make_unique<SceneApp>(editorStatusLine);
        auto* w = app->insertWindow(
            std::make_unique<TEditWindow>(app->deskTop->getExtent(), "C:\\TEXT.TXT", wnNoNumber));
        window = static_cast<TEditWindow*>(w);
        app->run();
        return window;
    }
    testkit::DosMachine drive;
    std::unique_ptr<SceneApp> app;
    TEditWindow* window = nullptr;
};

TEST_F(EditorTest, LoadsEditsAndSavesWithCrLfLines) {
    run(R"(F12 "Neu: " Down End Enter "drei" F12 F2)");
    EXPECT_EQ(app->snapshots[0].rows(0, 2, 0, 79),
              "╔═[■]════════════════════════════ C:\\TEXT.TXT ═════════════════════════════[↕]═\n"
              "║ZEILE EINS\n"
              "║ZEILE ZWEI");
    EXPECT_EQ(app->snapshots[1].rows(1, 3, 0, 20), "║Neu: ZEILE EINS\n║ZEILE ZWEI\n║drei");
    EXPECT_EQ(app->snapshots[1].rows(23, 23, 0, 14),
              "╚═☼═════ 3:5 ═");  // modified, line 3 column 5
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")),
              "Neu: ZEILE EINS\r\nZEILE ZWEI\r\ndrei\r\n");
    EXPECT_FALSE(window->editor->modified);
}

TEST_F(EditorTest, CursorKeysAndDeletionTakeCrLfAsOneCharacter) {
    struct Case {
        const char* script;
        const char* saved;
    } cases[] = {
        {R"(Down Backspace)", "ZEILE EINSZEILE ZWEI\r\n"},
        {R"(End Del)", "ZEILE EINSZEILE ZWEI\r\n"},
        {R"(End Right "x")", "ZEILE EINS\r\nxZEILE ZWEI\r\n"},
        {R"(Down Left "x")", "ZEILE EINSx\r\nZEILE ZWEI\r\n"},
        {R"(Ctrl-Y)", "ZEILE ZWEI\r\n"},
        {R"(Ins "ab" Ins "c")", "abcILE EINS\r\nZEILE ZWEI\r\n"},
        {R"(Shift-Down Shift-Right Ctrl-Del)", "EILE ZWEI\r\n"},
    };
    for (const auto& c : cases) {
        // Each case saves over the file, so the next one needs the text written afresh.
        WriteHostFile(drive.HostPath("C:\\TEXT.TXT"), "ZEILE EINS\r\nZEILE ZWEI\r\n");
        run(std::string(c.script) + " F2");
        EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")), c.saved) << c.script;
    }
}

TEST_F(EditorTest, QuittingAsksAboutUnsavedChangesAndNoKeepsTheFile) {
    run(R"("xyz" Alt-X F12 Alt-N)");
    EXPECT_THAT(app->last().rows(0, 24), HasSubstr("has been modified."));
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")), "ZEILE EINS\r\nZEILE ZWEI\r\n");
}

TEST_F(EditorTest, MarksABlockAndCopiesCutsAndPastes) {
    run("Shift-Right Shift-Right Shift-Right Shift-Right Shift-Right F12 Ctrl-Ins "
        "Ctrl-End Shift-Ins Ctrl-Home Down Shift-End Shift-Del F2");
    // attr takes the column first: column 0 is the frame, columns 1 to 5 hold the marked
    // characters.
    EXPECT_EQ(app->snapshots[0].attr(1, 1), 0x30u);  // the marked block
    EXPECT_EQ(app->snapshots[0].attr(6, 1), 0x1Eu);  // normal text after it
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")), "ZEILE EINS\r\n\r\nZEILE");
    EXPECT_EQ(TEditor::clipboard, "ZEILE ZWEI");
}

TEST_F(EditorTest, FindsCaseInsensitivelyAndRepeats) {
    run(R"(Ctrl-Q F F12 "zeile" Enter F12 Ctrl-L)");
    // The dialog is centred on the desktop (rows 0-23): rows 6-17.
    EXPECT_THAT(app->snapshots[0].rows(6, 6), HasSubstr(" Find "));
    EXPECT_THAT(app->snapshots[0].rows(8, 8), HasSubstr("║  Text to find"));
    EXPECT_THAT(app->snapshots[0].rows(11, 11), HasSubstr("[ ] Case sensitive"));
    EXPECT_EQ(app->snapshots[1].attr(1, 1), 0x30u);
    EXPECT_EQ(window->editor->selStart, 12u);  // Ctrl+L found the second line's
    EXPECT_EQ(window->editor->selectedText(), "ZEILE");
}

TEST_F(EditorTest, ReportsAFailedSearch) {
    run(R"(Ctrl-Q F "nichts" Enter F12 Enter)");
    EXPECT_THAT(app->last().rows(0, 24), HasSubstr("Search string not found."));
}

TEST_F(EditorTest, ReplacesAllOccurrencesAndSaves) {
    run(R"(Ctrl-Q A "ZEILE" Tab "Zeile" Alt-R Enter F2)");
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")), "Zeile EINS\r\nZeile ZWEI\r\n");
}

// Alt-N keeps the first match and the search goes on to the second, which Alt-J replaces.
TEST_F(EditorTest, ReplaceWithPromptAsksForEachOccurrence) {
    run(R"(Ctrl-Q A "ZEILE" Tab "Z" Alt-R Alt-P Enter F12 Alt-N Alt-J F2)");
    EXPECT_THAT(app->snapshots[0].rows(0, 24), HasSubstr("Replace this occurrence?"));
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")), "ZEILE EINS\r\nZ ZWEI\r\n");
}

TEST_F(EditorTest, ASaveThatDoesNotFitLeavesTheFileWhole) {
    // A: holds the 1000-byte text in two of its 512-byte clusters; the edit doubles it.
    const std::string line(1000, 'a');
    // The doubled text has 2000 bytes and needs four clusters. A capacity of 1536 gives three, so
    // the save must fail and keep the old text. 2048 gives exactly four, so the save must reuse
    // the old file's two clusters: a full second copy beside them would need six.
    struct Case {
        std::uint32_t capacity;
        bool saved;
    } cases[] = {{1536, false}, {2048, true}};  // 1 or 2 clusters free beside the old 2
    for (const Case& c : cases) {
        drive.UseDrives(
            {{.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = c.capacity}});
        WriteHostFile(drive.HostPath("A:\\TEXT.TXT"), line);
        // The failed save needs more keys: Enter closes the error message, and Alt-N answers the
        // question about the text that is still modified.
        startScene(c.saved ? "Shift-End Ctrl-Ins Ctrl-End Shift-Ins F2 Alt-X"
                           : "Shift-End Ctrl-Ins Ctrl-End Shift-Ins F2 F12 Enter Alt-X Alt-N");
        SceneApp scene(editorStatusLine);
        ASSERT_NE(scene.insertWindow(std::make_unique<TEditWindow>(scene.deskTop->getExtent(),
                                                                   "A:\\TEXT.TXT", wnNoNumber)),
                  nullptr);
        scene.run();
        const std::string kept = ReadHostFile(drive.HostPath("A:\\TEXT.TXT"));
        // Comparing inside EXPECT_TRUE keeps a failure report to the size instead of printing up
        // to 2000 characters.
        EXPECT_TRUE(kept == (c.saved ? line + line : line))
            << "capacity " << c.capacity << ": " << kept.size() << " bytes on the disk";
        if (!c.saved) {
            EXPECT_THAT(scene.last().rows(0, 24), HasSubstr("Error writing file A:\\TEXT.TXT."));
        }
    }
}

TEST_F(EditorTest, SaveAsWritesTheNewFileAndRenamesTheWindow) {
    run(R"("x" F3 "KOPIE.TXT" Enter F12)");
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\KOPIE.TXT")), "xZEILE EINS\r\nZEILE ZWEI\r\n");
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")), "ZEILE EINS\r\nZEILE ZWEI\r\n");
    EXPECT_EQ(window->editor->fileName, "C:\\KOPIE.TXT");
    EXPECT_THAT(app->last().rows(0, 0), HasSubstr("C:\\KOPIE.TXT"));
}

TEST_F(EditorTest, AFileTooLargeIsRefusedWithAMessage) {
    // One byte over the limit is the smallest size that must be refused.
    WriteHostFile(drive.HostPath("C:\\BIG.TXT"), std::string(TEditor::maxBufferSize + 1, 'x'));
    startScene("F12 Enter");
    SceneApp scene;
    // The message box appears while the window is being inserted, so the script is used up here
    // and no scene.run() is needed.
    TWindow* w = scene.insertWindow(
        std::make_unique<TEditWindow>(scene.deskTop->getExtent(), "C:\\BIG.TXT", wnNoNumber));
    EXPECT_EQ(w, nullptr);
    EXPECT_THAT(scene.last().rows(0, 24), HasSubstr("is too large to be"));
}

TEST_F(EditorTest, TooLittleHeapForTheBufferIsRefusedWithAMessage) {
    startScene("F12 Enter");
    SceneApp scene;
    // Set only once the app exists, so that the limit affects the window and not the app's own
    // setup.
    setHeapLimit(1000);  // 16000 bytes: less than the editor's buffer
    TWindow* w = scene.insertWindow(
        std::make_unique<TEditWindow>(scene.deskTop->getExtent(), "C:\\TEXT.TXT", wnNoNumber));
    // Reset before the checks so that the limit does not carry over into later code.
    setHeapLimit(0);
    EXPECT_EQ(w, nullptr);
    EXPECT_THAT(scene.last().rows(0, 24), HasSubstr("Not enough memory"));
}

TEST_F(EditorTest, AMissingFileStartsEmpty) {
    run(R"("neu" F2)");
    EXPECT_EQ(ReadHostFile(drive.HostPath("C:\\TEXT.TXT")), "neuZEILE EINS\r\nZEILE ZWEI\r\n");
    startScene("Alt-X");
    SceneApp scene(editorStatusLine);
    // Unlike a file that is too large, a missing one still yields a window, with empty text.
    auto* w = static_cast<TEditWindow*>(scene.insertWindow(
        std::make_unique<TEditWindow>(scene.deskTop->getExtent(), "C:\\NEU.TXT", wnNoNumber)));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->editor->text(), "");
}

}  // namespace
}  // namespace tvtest
