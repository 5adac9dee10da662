// The archive window: the directory of one archive, one fixed-column line per listed entry,
// the totals of the archive and the selection counters.
//
// While it is open the shell is in archive mode: the archive file stays open (read-only, in
// the common module's archiveFile, where the archive edits copy entries from), the user marks
// entries, and the extraction commands take the marked lines' header offsets. Reading the
// directory never trusts the archive: a damaged header ends the listing with a message and
// keeps the lines read so far; an entry that runs past the end of the file ends the program
// with a box that waits for a key, as an I/O error does.
#pragma once

#include <cstdint>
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
class TArchiveListBox : public tv::TListBox {
public:
    TArchiveListBox(const tv::TRect& bounds, int numCols, tv::TScrollBar* vScrollBar);
    tv::TPalette getPalette() const override;
};

// What the totals line shows of the listed archive.
struct ArchiveTotals {
    std::uint16_t listed = 0;       // entries listed (skipped entries not counted)
    std::int64_t uncompressed = 0;  // every entry read, skipped ones included
    std::int64_t compressed = 0;    // the listed entries
};

class TArchiveWindow : public tv::TWindow {
public:
    // The archive (state.archivePath) must be open in the common module's archiveFile.
    // `passwordSeen` is set while reading when some listed entry has a password.
    TArchiveWindow(ShellState& state, bool& passwordSeen);

    // Empties the list and reads it from the open archive, highlighting line archiveFocus.
    void ReadArchiveDirectory();
    // Recomputes selectedCount and selectedBytes from the marks.
    void CountSelection();

    // The index of the highlighted line (0 for an empty list).
    std::uint16_t FocusedLine() const;
    // The work list of extraction and test: the offset field of each marked line, in order.
    std::vector<std::string> MarkedOffsets() const;
    const ArchiveTotals& totals() const { return totals_; }
    TArchiveListBox* list() const { return list_; }

    void draw() override;
    void handleEvent(tv::TEvent& event) override;

    // The child windows of the entry-comment commands (none while nullptr).
    tv::TWindow* entryCommentEditor = nullptr;
    tv::TWindow* entryCommentViewer = nullptr;

private:
    void ToggleFocused(bool moveDown);
    void MarkLines(const std::function<bool(int index, const std::string& line)>& wanted,
                   bool mark);
    void MarksChanged();

    ShellState& state_;
    bool& passwordSeen_;
    ArchiveTotals totals_;
    std::vector<dos::HeapBlock> listMemory_;  // the lines' share of the memory budget
    TArchiveListBox* list_ = nullptr;
    TInfoLine* archiveLine_ = nullptr;
    TInfoLine* counterLine_ = nullptr;
    TInfoLine* totalsLine_ = nullptr;
};

}  // namespace shell
