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
#include "platform/tv/lists.h"
#include "platform/tv/window.h"
#include "shell/shell_state.h"

namespace shell {

class TInfoLine;

// The list of EntryLines.
class TDirListBox : public tv::TListBox {
public:
    TDirListBox(const tv::TRect& bounds, int numCols, tv::TScrollBar* vScrollBar);
    tv::TPalette getPalette() const override;
};

class TDirWindow : public tv::TWindow {
public:
    explicit TDirWindow(ShellState& state);

    // Empties the list and reads the current directory again, highlighting line dirFocus.
    void ReadDirectory();
    // Recomputes selectedCount and selectedBytes from the marks.
    void CountSelection();
    // Reads the current directory's path (after every change of directory).
    void ReadCurrentDirectory();

    // Command 134: into the highlighted directory. Command 135: to the parent directory.
    void DirForward();
    void DirBack();
    // After the change-directory dialog made another directory current.
    void DirectoryChanged();

    // The index of the highlighted line (0 for an empty list).
    std::uint16_t FocusedLine() const;
    // The highlighted line, or nullptr while the list is empty.
    const std::string* FocusedEntry() const;
    // The full DOS path of a name in the current directory.
    std::string PathOf(const std::string& name) const;
    // The work list of the packing commands, in the order of the lines: each marked file's
    // name, and each file below a marked directory as SUB\NAME.EXT, SUB\DEEPER\NAME.EXT.
    std::vector<std::string> FileList() const;
    const std::string& CurrentDirectory() const { return currentDir_; }
    TDirListBox* list() const { return list_; }

    void draw() override;
    void handleEvent(tv::TEvent& event) override;

    // The child windows the file and comment commands open (none while nullptr).
    tv::TWindow* archiveCommentEditor = nullptr;
    tv::TWindow* fileEditor = nullptr;
    tv::TWindow* archiveCommentViewer = nullptr;
    tv::TWindow* fileViewer = nullptr;

private:
    // Marking commands: each changes marks, then counts and redraws.
    void ToggleFocused(bool moveDown);
    void MarkLines(const std::function<bool(const std::string& line, int index)>& wanted,
                   bool mark);
    void MarksChanged();
    std::string SearchPrefix() const;
    // Calls `visit` with the relative path of every file below the directory of a marked
    // line, breadth-first, as counting and the file list both walk it.
    void ForEachFileBelow(const std::string& directoryName,
                          const std::function<void(const std::string& path,
                                                   const dos::SearchRec& found)>& visit) const;

    ShellState& state_;
    std::string currentDir_;
    TDirListBox* list_ = nullptr;
    TInfoLine* pathLine_ = nullptr;
    TInfoLine* counterLine_ = nullptr;
};

}  // namespace shell
