// The file dialog and the change-directory dialog on a temporary drive C:.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "tests/kit/kit.h"
#include "tests/tv/scene.h"

namespace tvtest {
namespace {

using ::testing::HasSubstr;

using namespace tv;
using testkit::ReadHostFile;
using testkit::WriteHostFile;

// Runs the file and change-directory dialogs against a small directory tree on a temporary drive
// and checks the command returned, the chosen path and the screen. The fixture makes C:\DATA the
// current directory, so relative names typed in a script resolve there. runArchiveDialog() builds
// a new app and dialog on each call but keeps the app in the fixture, so its snapshots can be read
// after the dialog is gone. The change-directory tests build their own scene.
class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest() {
        // The directories come first, because the files and the ChangeDirectory call below need
        // them to exist.
        std::filesystem::create_directories(drive.HostPath("C:\\DATA\\SUB"));
        WriteHostFile(drive.HostPath("C:\\DATA\\A.HBX"), "a");
        WriteHostFile(drive.HostPath("C:\\DATA\\B.HBX"), "bb");
        WriteHostFile(drive.HostPath("C:\\DATA\\README.TXT"), "r");
        WriteHostFile(drive.HostPath("C:\\DATA\\SUB\\C.HBX"), "c");
        dos::ChangeDirectory("C:\\DATA");
    }
    // Runs the archive-name dialog with the script; returns the command, name in `name`.
    std::uint16_t runArchiveDialog(const std::string& script, std::string& name) {
        startScene(script);
        app = std::make_unique<SceneApp>();
        TFileDialog dialog("*.HBX", "Archivname", "~N~ame", fdOKButton, 5);
        const std::uint16_t result = app->executeDialog(dialog, nullptr);
        // The name is fetched after a cancel too, so the returned command decides whether it
        // counts.
        name = dialog.getFileName();
        return result;
    }
    testkit::DosMachine drive;
    std::unique_ptr<SceneApp> app;
};

TEST_F(FileDialogTest, ListsMatchingFilesThenDirectories) {
    std::string name;
    EXPECT_EQ(runArchiveDialog("F12 Esc", name), cmCancel);
    // The dialog (49 x 19) is centred: columns 15-63, rows 3-21.
    EXPECT_EQ(app->last().rows(3, 3, 15, 64), "╔═[■]═════════════ Archivname ══════════════════╗");
    // README.TXT is filtered out by *.HBX, while directories are listed whatever the wildcard.
    EXPECT_EQ(app->last().rows(8, 12, 16, 46),
              "  Datei(en)\n"
              "   A.HBX        │\n"
              "   B.HBX        │\n"
              "   ..\\          │\n"
              "   SUB\\         │");
    EXPECT_EQ(app->last().rows(20, 20, 16, 47), "  C:\\DATA\\*.HBX");
}

// Only a name without an extension takes .HBX from the wildcard; "new.arc" keeps its own. Both
// come back in upper case with the full path.
TEST_F(FileDialogTest, ATypedNameGetsTheWildcardsExtension) {
    std::string name;
    EXPECT_EQ(runArchiveDialog(R"("NEW" Enter)", name), cmOK);
    EXPECT_EQ(name, "C:\\DATA\\NEW.HBX");
    EXPECT_EQ(runArchiveDialog(R"("new.arc" Enter)", name), cmOK);
    EXPECT_EQ(name, "C:\\DATA\\NEW.ARC");
}

TEST_F(FileDialogTest, EnterInTheListTakesTheFocusedFile) {
    std::string name;
    EXPECT_EQ(runArchiveDialog("Tab Enter", name), cmOK);
    EXPECT_EQ(name, "C:\\DATA\\A.HBX");
    EXPECT_EQ(runArchiveDialog("Tab Down Enter", name), cmOK);
    EXPECT_EQ(name, "C:\\DATA\\B.HBX");
}

// The first call ends in SUB, yet the second finds "SUB" from C:\DATA again: browsing in the
// dialog leaves the current directory alone.
TEST_F(FileDialogTest, NavigatesIntoDirectoriesByListAndByName) {
    std::string name;
    // Tab to the list, down to SUB\, Enter: the list shows SUB; Enter takes its first file.
    EXPECT_EQ(runArchiveDialog("Tab Down Down Down Enter F12 Enter", name), cmOK);
    EXPECT_EQ(app->last().rows(9, 9, 16, 46), "   C.HBX        │");
    EXPECT_EQ(name, "C:\\DATA\\SUB\\C.HBX");
    // A typed directory name, then "..", then a wildcard.
    EXPECT_EQ(runArchiveDialog(R"("SUB" Enter "..\\*.TXT" Enter F12 Esc)", name), cmCancel);
    EXPECT_EQ(app->last().rows(9, 9, 16, 46), "   README.TXT   │");
    EXPECT_EQ(app->last().rows(20, 20, 16, 47), "  C:\\DATA\\*.TXT");
}

// The history outlives each dialog and app, which is why the third call sees the names of the
// first two. There the first Enter takes OLD from the list and the second accepts the dialog.
TEST_F(FileDialogTest, TheHistoryOffersTheNamesAcceptedBefore) {
    std::string name;
    EXPECT_EQ(runArchiveDialog(R"("OLD" Enter)", name), cmOK);
    EXPECT_EQ(runArchiveDialog(R"("NEW" Enter)", name), cmOK);
    // Down in the input line drops the list down, the latest first; Down Enter takes OLD.
    EXPECT_EQ(runArchiveDialog("Down F12 Down Enter Enter", name), cmOK);
    EXPECT_EQ(app->last().rows(8, 9, 18, 48), " C:\\DATA\\NEW.HBX\n C:\\DATA\\OLD.HBX");
    EXPECT_EQ(name, "C:\\DATA\\OLD.HBX");
}

TEST_F(FileDialogTest, DoubleClickOnAFileChoosesIt) {
    std::string name;
    // The click is at column 20, row 10. The list starts in row 9 with A.HBX, so row 10 is B.HBX.
    EXPECT_EQ(runArchiveDialog("dblclick:20,10", name), cmOK);
    EXPECT_EQ(name, "C:\\DATA\\B.HBX");
}

TEST_F(FileDialogTest, AMissingDirectoryIsRefused) {
    std::string name;
    // The refusal leaves the dialog open: Enter closes the message, and Esc is still needed to
    // cancel the dialog.
    EXPECT_EQ(runArchiveDialog(R"("C:\\NOPE\\X.HBX" Enter F12 Enter Esc)", name), cmCancel);
    EXPECT_THAT(app->snapshots[0].rows(0, 24), HasSubstr("Ungültiges Laufwerk oder"));
}

TEST_F(FileDialogTest, ChangeDirectoryDialogShowsTheTreeAndChanges) {
    // Tab goes to the tree, where the current directory DATA has the focus, so one Down reaches
    // SUB.
    startScene("F12 Tab Down Enter");
    SceneApp scene;
    TChDirDialog dialog(5);
    EXPECT_EQ(scene.executeDialog(dialog, nullptr), cmOK);
    // Centred 48 x 20: columns 16-63, rows 2-21.
    EXPECT_EQ(scene.last().rows(4, 10, 16, 45),
              "║  Verzeichnisname\n"
              "║   C:\\DATA\n"
              "║\n"
              "║  Verzeichnisbaum\n"
              "║   └─┬C:\\\n"
              "║     └─┬DATA\n"
              "║       └──SUB");
    // Asking DOS shows that the directory really changed, not just the dialog's display.
    std::string current;
    dos::GetCurrentDirectory(0, current);
    EXPECT_EQ(current, "C:\\DATA\\SUB");
}

TEST_F(FileDialogTest, ChangeDirectoryDialogRefusesAMissingDirectory) {
    startScene(R"("C:\\NOPE" Enter F12 Enter Esc)");
    SceneApp scene;
    TChDirDialog dialog(5);
    EXPECT_EQ(scene.executeDialog(dialog, nullptr), cmCancel);
    EXPECT_THAT(scene.last().rows(0, 24), HasSubstr("Ungültiges Laufwerk oder"));
    std::string current;
    dos::GetCurrentDirectory(0, current);
    // A refused name must leave the current directory as the fixture set it.
    EXPECT_EQ(current, "C:\\DATA");
}

}  // namespace
}  // namespace tvtest
