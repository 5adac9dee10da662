/*
 * Shows the directory of one archive as markable lines with a totals line below.
 * ReadArchiveDirectory walks the archive, sorts each listed entry in with its line, and leaves two
 * parallel sequences: the lines in the list and the headers in entries_. The marks live in the
 * lines, the values in entries_, so counting and collecting offsets go through both by the same
 * index. The archive file and the password flag belong to the caller and must outlive the window.
 */
#include "shell/archive_window.h"

#include <algorithm>

#include "common/screen.h"
#include "shell/archive_file.h"
#include "shell/archive_line.h"
#include "shell/boxes.h"
#include "shell/columns.h"
#include "shell/commands.h"
#include "shell/entry_line.h"
#include "shell/info_line.h"
#include "tv/application.h"
#include "tv/dialogs.h"

namespace shell {
namespace {

constexpr std::size_t kRatioWidth = 5;

constexpr char kOneColumnHeader[] =
    " T Name     Ext     Größe Kompression Ratio    Datum     Zeit    Attr  CPS";
constexpr char kTwoColumnHeader[] =
    " T Name     Ext     Größe Kompression   T Name     Ext     Größe Kompression";

constexpr MarkingLayout kLayout = {
    .pathLine = tv::TRect(1, 1, 76, 2),
    .header = tv::TRect(1, 2, 76, 3),
    .list = tv::TRect(1, 3, 77, 18),
    .counterLine = tv::TRect(1, 18, 76, 19),
    .pathLabel = "Archive ",
    .counterIndent = 8,
};

bool TwoColumns(const ShellState& state) {
    return (state.twoColumnFlags & kArchiveTwoColumns) != 0;
}

std::string TotalsText(const ArchiveTotals& totals) {
    const std::string ratio = TotalsRatio(totals);
    return " Total: " + RightAligned(std::to_string(totals.listed), 5) +
           common::Cp437(" Datei(en) Größe: ") +
           LeftAligned(std::to_string(totals.uncompressed), 9) +
           "  Komp.: " + LeftAligned(std::to_string(totals.compressed), 9) +
           "  Ratio: " + RightAligned(ratio, kRatioWidth);
}

}  // namespace

// The text is cut, not rounded: "0.452" stays whole, "12.000" becomes "12.00" and "123.456"
// becomes "123.4".
std::string TotalsRatio(const ArchiveTotals& totals) {
    return RatioText(totals.compressed, totals.uncompressed).substr(0, kRatioWidth);
}

// The column layout is chosen from the state once, here; a later change of the flag does not reach
// an open window. The list stays empty until ReadArchiveDirectory is called.
TArchiveWindow::TArchiveWindow(ShellState& state, dos::File& archive, bool& passwordSeen)
    : TMarkingWindow(tv::TRect(1, 1, 79, 22), "Archivinhalt", state, kArchiveMarkChar, kLayout,
                     common::Cp437(TwoColumns(state) ? kTwoColumnHeader : kOneColumnHeader),
                     TwoColumns(state) ? 2 : 1),
      archive_(archive), passwordSeen_(passwordSeen) {
    totalsLine_ = insert(std::make_unique<TInfoLine>(tv::TRect(1, 19, 76, 20), "", '\x03'));
}

void TArchiveWindow::ReadArchiveDirectory() {
    // The new list starts without marks, so the selection counters start at zero with it.
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    ClearList();
    tv::TApplication::application->flushScreen();  // the box goes over the window
    common::MessageBox("Durchsuche Archiv");
    totals_ = {};
    passwordSeen_ = false;
    // A damage found by the last reading closed the archive; reading it again (after sorting)
    // opens it again, or leaves the list empty with the reason.
    if (!archive_.IsOpen() && !OpenedWithMessage(state_.archivePath, archive_)) return;
    const std::uint32_t archiveSize = FileSize(archive_);
    std::vector<ListedEntry<ArchiveEntry>> listed;
    bool lowMemory = false;
    bool pastTheEnd = false;
    // The walk checks headers only, so that an entry running past the end reaches this visitor and
    // gets its own message. Both lowMemory and pastTheEnd end the walk as Stopped; the flags tell
    // them apart afterwards.
    const WalkEnd end = WalkArchive(archive_, [&](const WalkedEntry& entry) {
        if (!ListMemoryLeft()) {
            lowMemory = true;
            return false;
        }
        // Counted before the skipped test, unlike the other totals: files of 100, 50 (skipped) and
        // 30 bytes give uncompressed 180 but listed 2.
        totals_.uncompressed += entry.header.fileSize;
        if (entry.header.skipped()) return true;
        // Comes after the skipped test, so a skipped entry reaching past the end raises no
        // message, the same rule as in RunsPastTheEnd.
        if (entry.next > archiveSize) {
            pastTheEnd = true;
            return false;
        }
        totals_.compressed += CompressedSize(entry.header);
        if (entry.header.hasFlag(formats::efPassword)) passwordSeen_ = true;
        const ArchiveEntry listedEntry{entry.header, entry.offset};
        std::string line = FormatArchiveEntryLine(listedEntry);
        // Must come before the line is moved from just below.
        ChargeLine(line);
        // Line and entry are inserted as a pair, so sorting cannot separate them.
        InsertSorted(listed, ListedEntry<ArchiveEntry>{std::move(line), listedEntry},
                     [this](const auto& existing, const auto& added) {
                         return CompareArchiveEntries(existing.entry, added.entry, state_.sortKey,
                                                      state_.sortDescending != 0);
                     });
        ++totals_.listed;
        return true;
    });
    if (lowMemory) {
        ReportListMemoryLow();
    } else if (end == WalkEnd::Damaged || pastTheEnd) {
        // The closed file is the sign by which the next reading knows to open the archive again.
        // Running low on memory leaves it open.
        archive_.Close();
        const std::string text =
            pastTheEnd ? PastTheEndText() : DamagedArchiveText(state_.archivePath);
        tv::messageBox(text, tv::mfInformation | tv::mfOKButton);
    }
    // Reached after low memory and damage too, so the lines gathered up to then are shown.
    ShowListed(std::move(listed), entries_, state_.archiveFocus);
}

// Counts afresh from the marks on each call instead of adjusting the old numbers.
void TArchiveWindow::CountSelection() {
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    const std::vector<std::string>& lines = list_->items();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (!IsMarked(lines[index], kArchiveMarkChar)) continue;
        ++state_.selectedCount;
        // A negative fileSize counts as 0; cast directly, -1 would add 18446744073709551615 bytes.
        state_.selectedBytes +=
            static_cast<std::uint64_t>(std::max<std::int64_t>(entries_[index].header.fileSize, 0));
    }
}

std::vector<std::uint32_t> TArchiveWindow::MarkedOffsets() const {
    std::vector<std::uint32_t> offsets;
    const std::vector<std::string>& lines = list_->items();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (IsMarked(lines[index], kArchiveMarkChar)) offsets.push_back(entries_[index].offset);
    }
    return offsets;
}

// The pointer leads into entries_ and does not survive another reading of the directory. The range
// test comes first because an empty list has no entry 0.
const ArchiveEntry* TArchiveWindow::FocusedArchiveEntry() const {
    if (list_->range == 0) return nullptr;
    return &entries_[static_cast<std::size_t>(list_->focused)];
}

bool TArchiveWindow::Markable(std::size_t index) const { return !IsContinuation(entries_[index]); }

std::optional<std::string> TArchiveWindow::LineDate(std::size_t index) const {
    return SortableDate(EntryDate(entries_[index]));
}

// Compares texts, so `today` must have the form SortableDate gives.
bool TArchiveWindow::MarkedAsToday(std::size_t index, const std::string& today) const {
    return SortableDate(EntryDate(entries_[index])) >= today;
}

// 0 means that the key has no command of this window.
std::uint16_t TArchiveWindow::KeyCommand(std::uint16_t keyCode) const {
    switch (keyCode) {
        case tv::kbGrayMinus:
        case tv::kbBack:
        case tv::kbCtrlPgUp: return cmCloseArchive;
        default: return 0;
    }
}

// Setting the text at each draw lets the line follow totals_ without the reading code having to
// update it.
void TArchiveWindow::draw() {
    totalsLine_->setText(TotalsText(totals_));
    TMarkingWindow::draw();
}

}  // namespace shell
