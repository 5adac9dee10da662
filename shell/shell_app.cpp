/*
 * Runs the shell as a set of modes: a directory window that stays on the desktop, an archive
 * window beside it while an archive is open, and at most one viewer or editor window in view mode.
 * Commands arrive in handleEvent and go to the methods here. The window pointers and the enabled
 * command groups together express the mode, so a change of mode has to update both. Work for the
 * engine ends in Request, which saves the state to the request file and quits the event loop; the
 * next start restores from that file. Fatal ends are kept in fatal_, so a failed start never
 * enters the loop.
 */
#include "shell/shell_app.h"

#include "common/disk_change.h"
#include "common/io_errors.h"
#include "common/screen.h"
#include "common/secrets.h"
#include "formats/request_file.h"
#include "shell/archive_commands.h"
#include "shell/archive_file.h"
#include "shell/archive_line.h"
#include "shell/archive_window.h"
#include "shell/boxes.h"
#include "shell/commands.h"
#include "shell/dir_window.h"
#include "shell/edit_commands.h"
#include "shell/entry_line.h"
#include "shell/file_commands.h"
#include "shell/file_viewer.h"
#include "shell/input_dialogs.h"
#include "shell/menus.h"
#include "shell/option_dialogs.h"
#include "shell/printing.h"
#include "shell/shell_files.h"
#include "tv/editor.h"
#include "tv/filedialogs.h"
#include "tv/memory.h"

namespace shell {
namespace {

// Counted in paragraphs of 16 bytes: 8192 * 16 = 131072 bytes.
constexpr std::uint32_t kHeapParagraphs = 8192;  // 128 KB for the framework's heap
constexpr std::uint8_t kChangeDirHistory = 5;
constexpr std::uint8_t kFileNameHistory = 5;

// A file to edit that does not exist is created empty; a name that cannot take a file (a
// directory, a pipe, a write-protected disk) gets the editor's own message.
bool CreatedIfMissing(const std::string& fileName) {
    // An existing file has to return here, because Create would truncate it. A directory does not
    // count as existing, so it goes on to Create and gets the message below.
    if (FileExists(fileName)) return true;
    dos::File created;
    // The new file is closed at once, since the editor window opens it again by name. A failing
    // Close counts as a file that could not be created.
    if (dos::Create(fileName, created) == dos::errNone && created.Close() == dos::errNone) {
        return true;
    }
    tv::TEditorDialogInfo info;
    info.fileName = fileName;
    tv::TEditor::editorDialog(tv::edCreateError, info);
    return false;
}

}  // namespace

// argc counts the program name too, so four arguments make it 5. The count is tested first, so
// argv[4] is read only when it exists.
bool ValidInvocation(int argc, const char* const* argv) {
    return argc == 5 && formats::kInvocationToken == argv[4];
}

// Bases are constructed in the order they are listed, so this runs before TApplication's
// constructor; listing the bases the other way round would set the limit too late.
// CreatedIfMissing also reports through the handler installed here.
FrameworkSettings::FrameworkSettings() {
    tv::setHeapLimit(kHeapParagraphs);
    tv::TEditor::editorDialog = tv::standardEditorDialog;
}

// The parameter has been moved from by the time state_ is built, so state_ reads paths_ instead.
// That depends on paths_ being declared before state_ in the class, as members are initialised in
// declaration order.
TShellApp::TShellApp(ShellPaths paths)
    : TApplication(MakeShellStatusLine, MakeShellMenuBar), paths_(std::move(paths)),
      state_(DefaultShellState(paths_.startDir)) {
    io_.workDir = paths_.workDir;
    // The shell starts in directory mode. This has to precede RestoreLastRun, which may reopen the
    // archive and swap the two groups.
    disableCommands(tv::TCommandSet::of(ArchiveCommands));
    enableCommands(tv::TCommandSet::of(DirectoryCommands));
    // A fatal end during the restore is kept and does not leave the constructor, so the object is
    // complete, its destructor runs and Run can return the error.
    fatal_ = common::CatchFatal(io_, [this] { RestoreLastRun(); });
    console::DiskChangeHook hook = common::MachineDiskChange();
    // The capture takes over the machine's handler before the assignment replaces it. The wrapper
    // only notes the drive, as a dialog may be open at this moment; idle does the rest. A drive is
    // noted once: two changes in A before the next idle leave "A".
    hook.insert = [this, insert = std::move(hook.insert)](int disk) {
        const char drive = dos::DiskChangeDrive();
        if (!insert(disk)) return false;
        if (changedDrives_.find(drive) == std::string::npos) changedDrives_ += drive;
        return true;
    };
    previousDiskHook_ = console::SetDiskChangeHook(std::move(hook));
}

TShellApp::~TShellApp() {
    // The installed hook captures this object, so the previous one goes back before anything is
    // taken down.
    console::SetDiskChangeHook(std::move(previousDiskHook_));
    // The windows are destroyed here and not left to the base class, whose destructor runs only
    // after state_ and io_, which they were built with, are gone. A pointer may be null,
    // dirWindow_ too when the restore ended early.
    if (viewWindow_ != nullptr) deskTop->destroy(viewWindow_);
    if (archiveWindow_ != nullptr) deskTop->destroy(archiveWindow_);
    if (dirWindow_ != nullptr) deskTop->destroy(dirWindow_);
}

std::optional<common::FatalError> TShellApp::Run() {
    // An error kept from the start is returned as it is, without entering the event loop. The
    // password is wiped on either path.
    if (!fatal_) fatal_ = common::CatchFatal(io_, [this] { run(); });
    common::Wipe(state_.password);  // the last request holding it is written
    return fatal_;
}

void TShellApp::RestoreLastRun() {
    // A request file cut short is no state to restore: the shell starts as on a first start,
    // instead of ending at this start and every later one, which would all read that file.
    std::optional<formats::Request> last;
    if (FileExists(paths_.RequestFile())) last = ReadRequestFile(paths_.RequestFile());
    if (last) {
        RestoreFromRequest(*last, state_);
    } else {
        LoadConfig(paths_.ConfigFile(), state_);
    }
    // The window is built from state_, so the state is loaded first. ReopenArchive comes last
    // because EnterArchiveMode works on dirWindow_.
    dirWindow_ = deskTop->insert(std::make_unique<TDirWindow>(state_));
    ReopenArchive();
}

// The highlighted lines live in the windows, so they are copied into state_ before the request is
// made from it. Without an archive window the archive line is stored as 0.
void TShellApp::Request(const std::string& word, std::vector<std::string> workList) {
    state_.dirFocus = dirWindow_->FocusedLine();
    state_.archiveFocus = archiveWindow_ != nullptr ? archiveWindow_->FocusedLine() : 0;
    state_.archiveOpen = archiveWindow_ != nullptr;
    formats::Request request = MakeRequest(state_, word, std::move(workList));
    // No engine run follows a quit, whose file stays as it is (without the launcher): it
    // keeps no password.
    if (word == "quit") request.password.clear();
    // Written before the quit is posted: a fatal write error ends the run here and comes back from
    // Run.
    WriteRequestFile(paths_.RequestFile(), request);
    io_.archiveFile.Close();
    // This only queues the command; the loop ends when it fetches the event, after the current
    // handler has returned.
    putEvent(tv::TEvent::command(tv::cmQuit));
}

void TShellApp::OpenArchive() {
    const FoundEntry* file = dirWindow_->FocusedFile();
    if (file == nullptr) return;
    state_.dirFocus = dirWindow_->FocusedLine();
    if (IsDirectory(*file)) {
        tv::messageBox(NotAnArchiveText(file->name), tv::mfInformation | tv::mfOKButton);
        return;
    }
    state_.archivePath = Cut(dirWindow_->PathOf(file->name), kPathLimit);
    // The header is checked only once the file is open. Both calls show their own message on
    // failure, so nothing is left to report here.
    if (OpenedWithMessage(state_.archivePath, io_.archiveFile) && AcceptOpenedArchive(true)) {
        EnterArchiveMode();
    }
}

// The archive window of the last run comes back, unless its archive lies on a removable
// drive, whose disk may have changed. An archive that cannot be opened any more, or one that
// runs past its end, leaves the shell in directory mode with its message: the request file of
// the next start then no longer asks for the window.
void TShellApp::ReopenArchive() {
    // The flag is cleared first, so that every early return below leaves the state in directory
    // mode; EnterArchiveMode sets it again on success.
    const bool wasOpen = state_.archiveOpen;
    state_.archiveOpen = false;
    // Letters up to 'B' are the floppy drives: a path on A: or B: returns here, one on C: goes on.
    // The test for an empty path protects the access to its first character.
    if (!wasOpen || state_.archivePath.empty() || state_.archivePath[0] <= 'B') return;
    dos::File& archive = io_.archiveFile;
    if (!OpenedWithMessage(state_.archivePath, archive)) return;
    if (!AcceptOpenedArchive(false)) return;
    // Tested before EnterArchiveMode reads the entries, because an archive that runs past its end
    // is a fatal end there, and the unchanged request file would bring it about again at the next
    // start.
    if (RunsPastTheEnd(archive)) {
        common::CheckIO(archive.Close());
        tv::messageBox(DamagedArchiveText(state_.archivePath), tv::mfInformation | tv::mfOKButton);
        return;
    }
    EnterArchiveMode();
}

bool TShellApp::AcceptOpenedArchive(bool leadingBlank) {
    dos::File& archive = io_.archiveFile;
    formats::ArchiveHeader header;
    const HeaderCheck check = ReadArchiveHeader(archive, header);
    if (check == HeaderCheck::Archive) return true;
    common::CheckIO(archive.Close());
    if (check == HeaderCheck::NotAnArchive) {
        tv::messageBox(NotAnArchiveText(state_.archivePath, leadingBlank),
                       tv::mfInformation | tv::mfOKButton);
    } else {
        tv::messageBox(NewerVersionText(header.version), tv::mfInformation | tv::mfOKButton);
        // Only a newer version empties the path; after a file that is no archive, the path keeps
        // the refused name.
        state_.archivePath.clear();
    }
    return false;
}

// Expects io_.archiveFile to be open with an accepted header. CloseArchive undoes these steps, so
// a change here usually needs its counterpart there.
void TShellApp::EnterArchiveMode() {
    disableCommands(tv::TCommandSet::of(DirectoryCommands));
    enableCommands(tv::TCommandSet::of(ArchiveCommands));
    dirWindow_->ClearList();
    // The options are saved before the bit is cleared, so that CloseArchive can give back exactly
    // the old value. The cast returns the mask to 16 bits after ~ has widened it to int.
    dirWindowOptions_ = dirWindow_->options;
    dirWindow_->options &= static_cast<std::uint16_t>(~tv::ofSelectable);
    auto window = std::make_unique<TArchiveWindow>(state_, io_.archiveFile, passwordSeen_);
    archiveWindow_ = deskTop->insert(std::move(window));
    state_.archiveOpen = true;
    archiveWindow_->ReadArchiveDirectory();
    dirWindow_->drawView();
    archiveWindow_->drawView();
}

void TShellApp::CloseArchive() {
    if (archiveWindow_ == nullptr) return;
    io_.archiveFile.Close();
    // Has to come before select() below, which does nothing on a window that is not selectable.
    dirWindow_->options = dirWindowOptions_;
    disableCommands(tv::TCommandSet::of(ArchiveCommands));
    enableCommands(tv::TCommandSet::of(DirectoryCommands));
    deskTop->destroy(archiveWindow_);
    // Cleared at once, as a non-null pointer means archive mode to the other methods.
    archiveWindow_ = nullptr;
    state_.archiveOpen = false;
    dirWindow_->select();
    // EnterArchiveMode emptied this list, so it is filled again before it is drawn.
    dirWindow_->ReadDirectory();
    dirWindow_->drawView();
    passwordSeen_ = false;
}

void TShellApp::idle() {
    TApplication::idle();
    // A dialog or a view window may hold on to the lists or the archive until it closes.
    if (changedDrives_.empty() || topView() != this || viewWindow_ != nullptr) return;
    // The list of drives is emptied before the work starts, so a change noted meanwhile is kept
    // for a later idle and none is handled twice.
    const std::string drives = std::exchange(changedDrives_, {});
    for (const char drive : drives) TakeDiskChange(drive);
}

// Only the path's letter is raised to upper case, so `drive` has to be a capital: "a:\x" matches
// 'A'. A path without a drive letter and colon matches nothing.
void TShellApp::TakeDiskChange(char drive) {
    const auto onDrive = [drive](const std::string& path) {
        return path.size() >= 2 && path[1] == ':' && std::toupper(path[0]) == drive;
    };
    const bool dirOnDrive = onDrive(dirWindow_->currentDirectory());
    if (dirOnDrive) {
        // The old line number belongs to the disk that was taken out.
        state_.dirFocus = 0;
        dirWindow_->ReadCurrentDirectory();
    }
    // With both windows on the drive, CloseArchive alone fills the list. With only the directory
    // there, it depends on the mode: in directory mode the list is read again, in archive mode
    // only the window is redrawn.
    if (archiveWindow_ != nullptr && onDrive(state_.archivePath)) {
        CloseArchive();  // reads the directory again
    } else if (dirOnDrive && archiveWindow_ == nullptr) {
        dirWindow_->DirectoryChanged();
    } else if (dirOnDrive) {
        dirWindow_->drawView();  // its list stays empty while the archive window is open
    }
}

void TShellApp::ReadDirectoryAgain() {
    // The line has to be asked for before the list is replaced; it is kept in state_ for the new
    // list.
    state_.dirFocus = dirWindow_->FocusedLine();
    dirWindow_->ReadDirectory();
    dirWindow_->drawView();
}

// Needs an open archive window. ReadListAgain tests for one, and CloseView gets here only from an
// editor that was opened in archive mode.
void TShellApp::ReadArchiveAgain() {
    state_.archiveFocus = archiveWindow_->FocusedLine();
    archiveWindow_->ReadArchiveDirectory();
    archiveWindow_->drawView();
}

void TShellApp::ReadListAgain() {
    if (archiveWindow_ != nullptr) {
        ReadArchiveAgain();
    } else {
        ReadDirectoryAgain();
    }
}

void TShellApp::RunArchiveCommand(std::uint16_t command) {
    const ArchiveCommandContext context{
        state_, io_, paths_.programDir, *dirWindow_, archiveWindow_, passwordSeen_};
    std::optional<EngineRequest> request = RunEngineCommand(command, context);
    // Without a request the shell simply goes on; with one it ends, as the engine runs only after
    // it.
    if (request) Request(request->word, std::move(request->workList));
}

void TShellApp::EnterViewMode() {
    disableCommands(tv::TCommandSet::all());
    enableCommands(tv::TCommandSet::of(CloseOnlyCommands));
}

// The mode is read from archiveWindow_, so that pointer must be up to date before the call.
void TShellApp::EnableModeCommands() {
    enableCommands(tv::TCommandSet::all());
    if (archiveWindow_ != nullptr) {
        disableCommands(tv::TCommandSet::of(DirectoryCommands));
    } else {
        disableCommands(tv::TCommandSet::of(ArchiveCommands));
    }
}

bool TShellApp::OpenViewer(const std::string& fileName, ViewKind kind) {
    std::unique_ptr<TFileViewerWindow> window =
        validView(std::make_unique<TFileViewerWindow>(deskTop->getExtent(), fileName));
    // A refused window returns before ShowView, so the enabled commands, viewWindow_ and viewKind_
    // stay as they were.
    if (!window) return false;
    ShowView(std::move(window), kind, hcViewer);
    return true;
}

bool TShellApp::OpenEditor(const std::string& fileName, ViewKind kind) {
    std::unique_ptr<tv::TEditWindow> window = validView(
        std::make_unique<tv::TEditWindow>(deskTop->getExtent(), fileName, tv::wnNoNumber));
    if (!window) return false;
    ShowView(std::move(window), kind, hcEditor);
    return true;
}

// The desktop owns the window from the insert on; viewWindow_ only points to it. No other view
// window may be open, or its pointer would be lost; the restricted commands see to that.
void TShellApp::ShowView(std::unique_ptr<tv::TWindow> window, ViewKind kind,
                         std::uint16_t helpCtx) {
    EnterViewMode();
    window->flags = 0;  // it cannot be moved, resized, zoomed or closed with the mouse
    window->helpCtx = helpCtx;
    viewWindow_ = deskTop->insert(std::move(window));
    viewKind_ = kind;
}

void TShellApp::OpenHelp() {
    OpenViewer(paths_.HelpFile(), ViewKind::Help);  // a file it cannot open, it has reported
}

void TShellApp::ViewFile() {
    const FoundEntry* file = dirWindow_->FocusedFile();
    if (file == nullptr) return;
    if (!OpenViewer(file->name, ViewKind::FileViewer)) {
        ShowError("       File is too big");
    }
}

void TShellApp::EditFile() {
    // View mode starts before the dialog, so each way out without an editor has to reach
    // EnableModeCommands below. With the editor open, CloseView does that later.
    EnterViewMode();
    tv::TFileDialog dialog("*.*", "Editiere Datei", "~N~ame", tv::fdOKButton, kFileNameHistory);
    if (executeDialog(dialog, nullptr) != tv::cmCancel) {
        const std::string fileName = dialog.getFileName();
        if (CreatedIfMissing(fileName) && OpenEditor(fileName, ViewKind::FileEditor)) return;
    }
    EnableModeCommands();
}

void TShellApp::CloseView() {
    if (viewWindow_ == nullptr) return;  // nothing open: Esc closes nothing
    // The window goes before its comment file is stored or deleted, so no editor or viewer is
    // still open on that file.
    deskTop->destroy(viewWindow_);
    viewWindow_ = nullptr;
    EnableModeCommands();
    switch (viewKind_) {
        case ViewKind::Help:
        case ViewKind::FileViewer: break;
        case ViewKind::FileEditor: ReadDirectoryAgain(); break;
        case ViewKind::EntryCommentViewer:
        case ViewKind::ArchiveCommentViewer: DeleteCommentFile(paths_); break;
        case ViewKind::EntryCommentEditor:
            // The offset was noted by EditComment. The list is read only after the store, so that
            // it shows the archive as it is now.
            StoreEntryComment({state_, io_, paths_}, commentOffset_);
            ReadArchiveAgain();
            break;
        case ViewKind::ArchiveCommentEditor:
            StoreArchiveComment({state_, io_, paths_});
            ReadDirectoryAgain();
            break;
    }
}

void TShellApp::ViewComment() {
    const EditContext context{state_, io_, paths_};
    if (archiveWindow_ != nullptr) {
        const ArchiveEntry* entry = archiveWindow_->FocusedArchiveEntry();
        if (entry == nullptr || !LoadEntryComment(context, entry->offset)) return;
        if (OpenViewer(paths_.CommentFile(), ViewKind::EntryCommentViewer)) return;
    } else {
        const FoundEntry* file = dirWindow_->FocusedFile();
        if (file == nullptr || !LoadArchiveComment(context, *file)) return;
        if (OpenViewer(paths_.CommentFile(), ViewKind::ArchiveCommentViewer)) return;
    }
    // Reached only when the comment was loaded but no viewer opened. With a viewer open the file
    // has to stay, and CloseView deletes it.
    DeleteCommentFile(paths_);
    ShowError("       File is too big");
}

void TShellApp::EditComment() {
    const EditContext context{state_, io_, paths_};
    if (archiveWindow_ != nullptr) {
        const ArchiveEntry* entry = archiveWindow_->FocusedArchiveEntry();
        // A continuation entry gets no editor: it began in another volume.
        if (entry == nullptr || IsContinuation(*entry) ||
            !LoadEntryComment(context, entry->offset)) {
            return;
        }
        // Noted now because the comment is stored only when the editor closes, in a later event.
        commentOffset_ = entry->offset;
        if (OpenEditor(paths_.CommentFile(), ViewKind::EntryCommentEditor)) return;
    } else {
        const FoundEntry* file = dirWindow_->FocusedFile();
        if (file == nullptr || !LoadArchiveComment(context, *file)) return;
        if (OpenEditor(paths_.CommentFile(), ViewKind::ArchiveCommentEditor)) return;
    }
    DeleteCommentFile(paths_);  // the editor has told why it could not open
}

void TShellApp::PrintFocusedComment() {
    const EditContext context{state_, io_, paths_};
    // In archive mode without a highlighted entry nothing is printed; the directory line does not
    // step in.
    if (archiveWindow_ != nullptr) {
        if (const ArchiveEntry* entry = archiveWindow_->FocusedArchiveEntry()) {
            PrintEntryComment(context, *entry);
        }
    } else if (const FoundEntry* file = dirWindow_->FocusedFile()) {
        PrintArchiveComment(context, *file);
    }
}

void TShellApp::ChooseCommentFile() {
    // Cleared before the dialog, so Cancel or a path that is too long leaves no comment file
    // chosen.
    state_.commentFile.clear();
    tv::TFileDialog dialog("*.*", "Kommentardateiname", "~N~ame", tv::fdOKButton, kFileNameHistory);
    if (executeDialog(dialog, nullptr) == tv::cmCancel) return;
    const std::string path = dialog.getFileName();
    // A path that is too long is refused here, where OpenArchive cuts it. By the limit the message
    // names, 79 characters pass and 80 do not.
    if (path.size() > kPathLimit) {
        ShowError(common::Cp437("Der Pfad hat mehr als 79 Zeichen"));
        return;
    }
    state_.commentFile = path;
}

void TShellApp::handleEvent(tv::TEvent& event) {
    // The base class goes first, so the menu and the windows can take the event. What they handle
    // is cleared, and only commands still left over are dispatched below.
    TApplication::handleEvent(event);
    if (event.what != tv::evCommand) return;
    if (IsEngineCommand(event.message.command)) {
        RunArchiveCommand(event.message.command);
        clearEvent(event);
        return;
    }
    switch (event.message.command) {
        case cmQuitShell: Request("quit", {}); break;
        case cmShellHelp: OpenHelp(); break;
        case cmCloseView: CloseView(); break;
        case cmOpenArchive: OpenArchive(); break;
        case cmCloseArchive: CloseArchive(); break;
        case cmSaveConfig: SaveConfig(paths_.ConfigFile(), state_); break;
        case cmPassword: AskPassword(state_); break;
        case cmSort:
            if (AskSortOrder(state_)) ReadListAgain();
            break;
        case cmPreferences:
            // Only a changed column layout needs a restart; Request saves the state, so the next
            // start builds the windows with the new flags.
            if (AskPreferences(state_) == PreferencesChange::ColumnLayout) Request("reset", {});
            break;
        case cmCopyFiles: CopyMarkedFiles(state_, io_, *dirWindow_); break;
        case cmDeleteFiles: DeleteMarkedFiles(state_, *dirWindow_); break;
        case cmViewFile: ViewFile(); break;
        case cmEditFile: EditFile(); break;
        case cmViewComment: ViewComment(); break;
        case cmEditComment: EditComment(); break;
        case cmCommentFromFile: ChooseCommentFile(); break;
        case cmDeleteInArchive:
            if (archiveWindow_ != nullptr)
                DeleteMarkedEntries({state_, io_, paths_}, *archiveWindow_);
            break;
        case cmPrintDirectory: PrintDirectory(*dirWindow_); break;
        case cmPrintArchive:
            if (archiveWindow_ != nullptr) PrintArchive(state_, *archiveWindow_);
            break;
        case cmPrintComment: PrintFocusedComment(); break;
        case cmChangeDir: {
            tv::TChDirDialog dialog(kChangeDirHistory);
            // The dialog has changed the current directory itself when it returns with OK; the
            // window only has to follow.
            if (executeDialog(dialog, nullptr) != tv::cmCancel) dirWindow_->DirectoryChanged();
            break;
        }
        default: return;  // the marking commands are the windows'
    }
    clearEvent(event);
}

}  // namespace shell
