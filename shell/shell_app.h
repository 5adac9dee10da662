// hbx: the shell application. Menu bar, status line, the directory window and the archive
// window, and the one viewer or editor window of view mode (help, a file, a comment); every
// packing and unpacking request is handed to the engine through the request file, after
// which the shell ends and the launcher starts the engine and then the shell again, which
// restores its state (the archive window too) from the same file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/io_errors.h"
#include "platform/console/console.h"
#include "shell/shell_paths.h"
#include "shell/shell_state.h"
#include "tv/application.h"

namespace shell {

class TArchiveWindow;
class TDirWindow;

// The message and the exit code of a call with wrong arguments.
inline constexpr char kInvalidInvocationText[] = "Ungültiger Aufruf des Programms... CRASH ! :(";
inline constexpr int kInvalidInvocationExitCode = 1;

// Exactly four arguments (after the program name) and the invocation token as the fourth.
bool ValidInvocation(int argc, const char* const* argv);

// The framework settings the shell needs before its application exists: the heap limit and
// the standard dialogs of editor windows. A base of TShellApp, so they come first.
struct FrameworkSettings {
    FrameworkSettings();
};

class TShellApp : private FrameworkSettings, public tv::TApplication {
public:
    // The shell as the last run left it (the request file read back), else with HBX.CFG.
    explicit TShellApp(ShellPaths paths);
    ~TShellApp() override;

    // Runs the shell until it hands a request to the engine or quits. A fatal end (an I/O
    // error, a full disk, an archive that runs past its end), while the shell started or
    // later, stops it there and comes back, the screen as it was; io() then holds what that
    // end leaves (common::FatalEnd).
    std::optional<common::FatalError> Run();

    // The shell's files: the archive of the archive window, the file a command is writing.
    common::IoState& io() { return io_; }

    void handleEvent(tv::TEvent& event) override;
    // Takes a disk change of Ctrl-F4 once no dialog, menu or view window is open.
    void idle() override;

    // Request and quit: writes the request file (record 0 `word`, the state records, the work
    // list; record 5 empty for "quit") and ends the event loop.
    void Request(const std::string& word, std::vector<std::string> workList);

    ShellState& state() { return state_; }
    TDirWindow* dirWindow() const { return dirWindow_; }
    TArchiveWindow* archiveWindow() const { return archiveWindow_; }

private:
    // The window of view mode and what closing it does.
    enum class ViewKind {
        Help,
        FileViewer,
        FileEditor,            // the directory is read again
        EntryCommentViewer,    // COMMENT.&&& is deleted
        EntryCommentEditor,    // the comment goes back into its entry
        ArchiveCommentViewer,  // COMMENT.&&& is deleted
        ArchiveCommentEditor,  // the comment goes back into the archive
    };

    void RestoreLastRun();
    void OpenHelp();
    // View mode: only the close command is enabled while a viewer or editor window is open.
    // Leaving it enables every command again, less the group of the mode the shell is in.
    void EnterViewMode();
    void EnableModeCommands();
    // A viewer or an editor window on `fileName`, as large as the desktop, without frame
    // controls; false (and nothing open) when the framework refused it.
    bool OpenViewer(const std::string& fileName, ViewKind kind);
    bool OpenEditor(const std::string& fileName, ViewKind kind);
    void ShowView(std::unique_ptr<tv::TWindow> window, ViewKind kind, std::uint16_t helpCtx);
    // Esc (command 139): closes the window of view mode, then does what its kind asks.
    void CloseView();
    // Commands 149 and 150 of the directory window.
    void ViewFile();
    void EditFile();
    // Commands 108 and 109: the highlighted entry's comment in the archive window, the
    // highlighted archive's comment in the directory window.
    void ViewComment();
    void EditComment();
    // Command 129 on the highlighted line of the window in front.
    void PrintFocusedComment();
    // Command 115: the comment file of the archives the engine creates.
    void ChooseCommentFile();
    // Command 111 on the highlighted archive, and the reopening at start.
    void OpenArchive();
    void ReopenArchive();
    // Checks the header of the archive just opened in io_.archiveFile; a refused archive is
    // closed with its message.
    bool AcceptOpenedArchive(bool leadingBlank);
    void EnterArchiveMode();
    void CloseArchive();
    void RunArchiveCommand(std::uint16_t command);
    // A list read again on the line highlighted before: the directory's, the archive's, and
    // after the sort order changed the archive's when an archive window is open, else the
    // directory's.
    void ReadDirectoryAgain();
    void ReadArchiveAgain();
    void ReadListAgain();
    // After the disk in `drive` changed: the directory window on that drive shows the new
    // disk from its root, and an archive window on it closes, its archive having left.
    void TakeDiskChange(char drive);

    ShellPaths paths_;
    ShellState state_;
    common::IoState io_;
    TDirWindow* dirWindow_ = nullptr;
    TArchiveWindow* archiveWindow_ = nullptr;  // archive mode while there is one
    std::uint16_t dirWindowOptions_ = 0;       // kept while archive mode makes it unselectable
    bool passwordSeen_ = false;                // an entry of the archive read last has one
    tv::TWindow* viewWindow_ = nullptr;        // view mode while there is one
    ViewKind viewKind_ = ViewKind::Help;
    std::uint32_t commentOffset_ = 0;  // the header of the entry whose comment is edited
    std::optional<common::FatalError> fatal_;
    console::DiskChangeHook previousDiskHook_;
    std::string changedDrives_;  // drives whose disk Ctrl-F4 changed, not yet taken
};

}  // namespace shell
