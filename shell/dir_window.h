// The directory window: the subdirectories and the files of the current directory that match
// the file mask, one fixed-column line each, with marks and their counters.
//
// The marked lines are what the archive and file commands work on; a marked directory stands
// for every matching file below it. The window also moves through the directory tree (into
// the highlighted directory, back to the parent, any drive or directory by the dialog). It is
// created once at start and lives until the program ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/entry_line.h"
#include "shell/marking_window.h"
#include "shell/shell_state.h"

namespace shell {

class TDirWindow : public TMarkingWindow {
public:
    explicit TDirWindow(ShellState& state);

    // Empties the list and reads the current directory again, highlighting line dirFocus.
    void ReadDirectory();
    // selectedCount and selectedBytes: the marked files, and every matching file below each
    // marked directory.
    void CountSelection() override;
    // Reads the current directory's path (after every change of directory).
    void ReadCurrentDirectory();

    // Command 134: into the highlighted directory. Command 135: to the parent directory.
    void DirForward();
    void DirBack();
    // After the change-directory dialog made another directory current.
    void DirectoryChanged();

    // The current directory, as the window's first line shows it.
    const std::string& currentDirectory() const { return currentDir_; }
    // The full DOS path of a name in the current directory.
    std::string PathOf(const std::string& name) const;
    // The entry of the highlighted line, or nullptr while the list is empty.
    const FoundEntry* FocusedFile() const;
    // The entries of the marked lines, in the order of the lines.
    std::vector<FoundEntry> MarkedEntries() const;
    // The work list of the packing commands, in the order of the lines: each marked file's
    // name, and each file below a marked directory as SUB\NAME.EXT, SUB\DEEPER\NAME.EXT.
    std::vector<std::string> FileList() const;

    // The directory commands and "all files and directories"; the rest as every marking
    // window.
    void handleEvent(tv::TEvent& event) override;

protected:
    bool Markable(std::size_t) const override { return true; }
    // Directory lines keep their marks when files are marked by kind or by date.
    bool IsFileLine(std::size_t index) const override;
    std::optional<std::string> LineDate(std::size_t index) const override;
    bool MarkedAsToday(std::size_t index, const std::string& today) const override;
    // The current directory; on a removable drive with the disk in it: "A:\\ (Diskette 3)".
    const std::string& ShownPath() const override { return shownPath_; }
    // Ctrl+PgDn is grey +; Ctrl+PgUp and Backspace are grey -.
    std::uint16_t KeyCommand(std::uint16_t keyCode) const override;
    void ClearEntries() override { entries_.clear(); }

private:
    // After a change of directory: reads it, highlights line `focus` and redraws.
    void ShowDirectory(std::uint16_t focus);
    std::string SearchPrefix() const;
    // Calls `visit` with the relative path of every file below the directory of a marked
    // line, breadth-first, as counting and the file list both walk it.
    void ForEachFileBelow(const std::string& directoryName,
                          const std::function<void(const std::string& path,
                                                   const dos::SearchRec& found)>& visit) const;

    std::string currentDir_;
    std::string shownPath_;
    std::vector<FoundEntry> entries_;  // of the lines, index for index
};

}  // namespace shell
