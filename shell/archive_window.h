// The archive window: the directory of one archive, one fixed-column line per listed entry,
// the totals of the archive and the selection counters.
//
// While it is open the shell is in archive mode: the archive file stays open (read-only, in
// the shell's I/O state), the user marks entries, and the extraction commands take the marked
// entries' header offsets. Reading the directory never trusts the archive: a damaged header, or
// an entry that runs past the end of the file, ends the listing with its message, closes the
// archive file and keeps the lines read so far; the shell goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/archive_line.h"
#include "shell/marking_window.h"
#include "shell/shell_state.h"

namespace shell {

class TInfoLine;

// What the totals line shows of the listed archive.
struct ArchiveTotals {
    std::uint16_t listed = 0;       // entries listed (skipped entries not counted)
    std::int64_t uncompressed = 0;  // every entry read, skipped ones included
    std::int64_t compressed = 0;    // the listed entries
};

// The ratio of the totals: compressed / uncompressed as RatioText gives it, kept in five
// characters.
std::string TotalsRatio(const ArchiveTotals& totals);

class TArchiveWindow : public TMarkingWindow {
public:
    // The archive (state.archivePath) must be open in `archive`, which the window reads and
    // closes when it finds it damaged. `passwordSeen` is set while reading when some listed
    // entry has a password.
    TArchiveWindow(ShellState& state, dos::File& archive, bool& passwordSeen);

    // Empties the list and reads it from the archive, highlighting line archiveFocus; an
    // archive a damage closed is opened again first.
    void ReadArchiveDirectory();
    // selectedCount and selectedBytes: the marked entries and their uncompressed sizes.
    void CountSelection() override;

    // The header offsets of the marked entries, in the order of the lines: the work list of
    // extraction and test, as offset records.
    std::vector<std::uint32_t> MarkedOffsets() const;
    // The entry of the highlighted line, or nullptr while the list is empty.
    const ArchiveEntry* FocusedArchiveEntry() const;
    // The totals of the archive read last.
    const ArchiveTotals& totals() const { return totals_; }

    void draw() override;

protected:
    // Continuation entries are never marked: they cannot be extracted on their own.
    bool Markable(std::size_t index) const override;
    bool IsFileLine(std::size_t) const override { return true; }
    std::optional<std::string> LineDate(std::size_t index) const override;
    // Dated today or later.
    bool MarkedAsToday(std::size_t index, const std::string& today) const override;
    const std::string& ShownPath() const override { return state_.archivePath; }
    // Grey -, Backspace and Ctrl+PgUp close the window, back up to the directory as there.
    std::uint16_t KeyCommand(std::uint16_t keyCode) const override;
    void ClearEntries() override { entries_.clear(); }

private:
    std::vector<ArchiveEntry> entries_;  // of the lines, index for index
    dos::File& archive_;
    bool& passwordSeen_;
    ArchiveTotals totals_;
    TInfoLine* totalsLine_ = nullptr;
};

}  // namespace shell
