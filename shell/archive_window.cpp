#include "shell/archive_window.h"

#include "common/io_errors.h"
#include "common/screen.h"
#include "platform/tv/application.h"
#include "platform/tv/dialogs.h"
#include "shell/archive_file.h"
#include "shell/archive_line.h"
#include "shell/columns.h"
#include "shell/entry_line.h"
#include "shell/info_line.h"

namespace shell {
namespace {

// Reading stops when less memory than this is left for the list.
constexpr std::uint32_t kListMemoryReserve = 10000;
// The lines are charged to the memory budget in blocks of this size.
constexpr std::uint32_t kListMemoryBlock = 4096;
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
    const std::string ratio =
        RatioText(totals.compressed, totals.uncompressed).substr(0, kRatioWidth);
    return " Total: " + RightAligned(std::to_string(totals.listed), 5) +
           common::Cp437(" Datei(en) Größe: ") +
           LeftAligned(std::to_string(totals.uncompressed), 9) +
           "  Komp.: " + LeftAligned(std::to_string(totals.compressed), 9) +
           "  Ratio: " + RightAligned(ratio, kRatioWidth);
}

// The memory a line takes in the list, as the heap holding it would count it.
std::size_t LineMemory(const std::string& line) {
    return line.size() + sizeof(std::string);
}

// Takes blocks of the memory budget until they cover `charged` bytes of lines. A block the
// budget cannot give is left to the memory check before the next entry, so a list never holds
// more than memory does, whatever the archive claims.
void ChargeList(std::vector<dos::HeapBlock>& blocks, std::size_t charged) {
    while (charged > blocks.size() * kListMemoryBlock) {
        dos::HeapBlock block(kListMemoryBlock);
        if (!block) return;
        blocks.push_back(std::move(block));
    }
}

// An entry that runs past the end of the file ends the program, as an I/O error does.
[[noreturn]] void EntryPastTheEnd(dos::File& archive) {
    archive.Close();
    common::MessageBoxWait(common::Cp437(" Strukture des Archivs ist zerstört"));
    common::EndProgram();
}

}  // namespace

TArchiveWindow::TArchiveWindow(ShellState& state, bool& passwordSeen)
    : TMarkingWindow(tv::TRect(1, 1, 79, 22), "Archivinhalt", state, kArchiveMarkChar, kLayout,
                     common::Cp437(TwoColumns(state) ? kTwoColumnHeader : kOneColumnHeader),
                     TwoColumns(state) ? 2 : 1),
      passwordSeen_(passwordSeen) {
    totalsLine_ = insert(std::make_unique<TInfoLine>(tv::TRect(1, 19, 76, 20), "", '\x03'));
}

void TArchiveWindow::ReadArchiveDirectory() {
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    list_->newList({});
    listMemory_.clear();
    tv::TApplication::application->flushScreen();  // the box goes over the window
    common::MessageBox("Durchsuche Archiv");
    totals_ = {};
    passwordSeen_ = false;
    dos::File& archive = common::Io().archiveFile;
    const std::uint32_t archiveSize = FileSize(archive);
    std::vector<std::string> lines;
    std::size_t charged = 0;
    bool lowMemory = false;
    const WalkEnd end = WalkArchive(archive, [&](const WalkedEntry& entry) {
        if (dos::MaxAvail() < kListMemoryReserve) {
            lowMemory = true;
            return false;
        }
        totals_.uncompressed += entry.header.fileSize;
        if (entry.header.skipped()) return true;
        if (entry.next > archiveSize) EntryPastTheEnd(archive);
        totals_.compressed += CompressedSize(entry.header);
        if (entry.header.hasFlag(formats::efPassword)) passwordSeen_ = true;
        std::string line = FormatArchiveEntryLine(entry.header, entry.offset);
        charged += LineMemory(line);
        ChargeList(listMemory_, charged);
        InsertSorted(lines, std::move(line),
                     [this](const std::string& existing, const std::string& added) {
                         return CompareArchiveLines(existing, added, state_.sortKey,
                                                    state_.sortDescending != 0);
                     });
        ++totals_.listed;
        return true;
    });
    if (lowMemory) {
        tv::messageBox(common::Cp437("Nicht genügend Speicher für die Eintragsliste"),
                       tv::mfInformation | tv::mfOKButton);
    } else if (end == WalkEnd::Damaged) {
        archive.Close();
        tv::messageBox(DamagedArchiveText(state_.archivePath), tv::mfInformation | tv::mfOKButton);
    }
    const int count = static_cast<int>(lines.size());
    list_->newList(std::move(lines));
    if (state_.archiveFocus >= count) state_.archiveFocus = 0;
    list_->focusItemNum(state_.archiveFocus);
}

void TArchiveWindow::CountSelection() {
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    for (const std::string& line : list_->items()) {
        if (!IsMarked(line, kArchiveMarkChar)) continue;
        ++state_.selectedCount;
        state_.selectedBytes += ArchiveLineSize(line);
    }
}

std::vector<std::string> TArchiveWindow::MarkedOffsets() const {
    std::vector<std::string> offsets;
    for (const std::string& line : list_->items()) {
        if (IsMarked(line, kArchiveMarkChar)) offsets.push_back(OffsetField(line));
    }
    return offsets;
}

bool TArchiveWindow::Markable(std::string_view line) const {
    return !IsContinuationLine(line);
}

bool TArchiveWindow::MarkedAsToday(std::string_view line, const std::string& today) const {
    return ToSortableDate(ArchiveLineDate(line)) >= today;
}

void TArchiveWindow::draw() {
    totalsLine_->setText(TotalsText(totals_));
    TMarkingWindow::draw();
}

}  // namespace shell
