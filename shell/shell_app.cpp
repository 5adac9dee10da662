#include "shell/shell_app.h"

#include "common/io_errors.h"
#include "formats/request_file.h"
#include "platform/tv/editor.h"
#include "platform/tv/filedialogs.h"
#include "platform/tv/memory.h"
#include "shell/commands.h"
#include "shell/dir_window.h"
#include "shell/file_viewer.h"
#include "shell/menus.h"
#include "shell/shell_files.h"

namespace shell {
namespace {

constexpr std::uint32_t kHeapParagraphs = 8192;  // 128 KB for the framework's heap
constexpr std::uint8_t kChangeDirHistory = 5;

}  // namespace

bool ValidInvocation(int argc, const char* const* argv) {
    return argc == 5 && formats::kInvocationToken == argv[4];
}

ShellPaths ShellPaths::FromArguments(const char* const* argv) {
    return {Cut(argv[1], kPathLimit), Cut(argv[2], kPathLimit), Cut(argv[3], kPathLimit)};
}

std::string ShellPaths::RequestFile() const {
    return workDir + std::string(formats::kRequestFileName);
}
std::string ShellPaths::ConfigFile() const {
    return programDir + "HBX.CFG";
}
std::string ShellPaths::HelpFile() const {
    return programDir + "HBX.HLP";
}

FrameworkSettings::FrameworkSettings() {
    tv::setHeapLimit(kHeapParagraphs);
    tv::TEditor::editorDialog = tv::standardEditorDialog;
}

TShellApp::TShellApp(ShellPaths paths)
    : TApplication(MakeShellStatusLine, MakeShellMenuBar),
      paths_(std::move(paths)),
      state_(DefaultShellState(paths_.startDir)) {
    disableCommands(tv::TCommandSet::of(ArchiveCommands));
    enableCommands(tv::TCommandSet::of(DirectoryCommands));
    common::Io().workDir = paths_.workDir;
    if (FileExists(paths_.RequestFile())) {
        Restore();
    } else {
        LoadConfig(paths_.ConfigFile(), state_);
    }
    dirWindow_ = deskTop->insert(std::make_unique<TDirWindow>(state_));
}

TShellApp::~TShellApp() {
    if (archiveWindow_ != nullptr) deskTop->destroy(archiveWindow_);
    if (dirWindow_ != nullptr) deskTop->destroy(dirWindow_);
}

void TShellApp::Restore() {
    RestoreFromRequest(ReadRequestFile(paths_.RequestFile()), state_);
    // The archive window comes back only with its own command set (archive mode); until the
    // shell can show an archive, it starts in directory mode with the path remembered.
    state_.archiveOpen = false;
}

void TShellApp::Request(const std::string& word, std::vector<std::string> workList) {
    state_.dirFocus = dirWindow_->FocusedLine();
    state_.archiveFocus = 0;
    state_.archiveOpen = archiveWindow_ != nullptr;
    WriteRequestFile(paths_.RequestFile(), MakeRequest(state_, word, std::move(workList)));
    putEvent(tv::TEvent::command(tv::cmQuit));
}

void TShellApp::EnterViewMode() {
    disableCommands(tv::TCommandSet::all());
    enableCommands(tv::TCommandSet::of(CloseOnlyCommands));
}

void TShellApp::EnableModeCommands() {
    enableCommands(tv::TCommandSet::all());
    if (archiveWindow_ != nullptr) {
        disableCommands(tv::TCommandSet::of(DirectoryCommands));
    } else {
        disableCommands(tv::TCommandSet::of(ArchiveCommands));
    }
}

void TShellApp::OpenHelp() {
    std::unique_ptr<TFileViewerWindow> window =
        validView(std::make_unique<TFileViewerWindow>(deskTop->getExtent(), paths_.HelpFile()));
    if (!window) return;  // the viewer has reported the file
    EnterViewMode();
    window->flags = 0;
    window->helpCtx = hcViewer;
    helpWindow_ = deskTop->insert(std::move(window));
}

void TShellApp::CloseView() {
    const auto close = [this](auto*& window) {
        deskTop->destroy(window);
        window = nullptr;
    };
    if (helpWindow_ != nullptr) {
        close(helpWindow_);
    } else if (dirWindow_->fileViewer != nullptr) {
        close(dirWindow_->fileViewer);
    } else if (dirWindow_->fileEditor != nullptr) {
        close(dirWindow_->fileEditor);
        dirWindow_->ReadDirectory();
        dirWindow_->drawView();
    } else {
        return;  // nothing open: Esc closes nothing
    }
    EnableModeCommands();
}

void TShellApp::handleEvent(tv::TEvent& event) {
    TApplication::handleEvent(event);
    if (event.what != tv::evCommand) return;
    switch (event.message.command) {
        case cmQuitShell: Request("quit", {}); break;
        case cmShellHelp: OpenHelp(); break;
        case cmCloseView: CloseView(); break;
        case cmSaveConfig: SaveConfig(paths_.ConfigFile(), state_); break;
        case cmChangeDir: {
            tv::TChDirDialog dialog(kChangeDirHistory);
            if (executeDialog(dialog, nullptr) != tv::cmCancel) dirWindow_->DirectoryChanged();
            break;
        }
        default: return;  // the archive, file and dialog commands are handled elsewhere
    }
    clearEvent(event);
}

}  // namespace shell
