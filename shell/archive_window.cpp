#include "shell/archive_window.h"

#include "common/io_errors.h"
#include "common/screen.h"
#include "platform/tv/application.h"
#include "platform/tv/dialogs.h"
#include "platform/tv/scroll.h"
#include "shell/archive_file.h"
#include "shell/archive_line.h"
#include "shell/commands.h"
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

std::string LeftAligned(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string RightAlignedText(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string CounterText(const ShellState& state) {
    return "        selektierte Dateien: " + LeftAligned(std::to_string(state.selectedCount), 5) +
           "        selektierte Bytes: " + LeftAligned(std::to_string(state.selectedBytes), 9);
}

std::string TotalsText(const ArchiveTotals& totals) {
    const std::string ratio =
        RatioText(totals.compressed, totals.uncompressed).substr(0, kRatioWidth);
    return " Total: " + RightAlignedText(std::to_string(totals.listed), 5) +
           common::Cp437(" Datei(en) Größe: ") +
           LeftAligned(std::to_string(totals.uncompressed), 9) +
           "  Komp.: " + LeftAligned(std::to_string(totals.compressed), 9) +
           "  Ratio: " + RightAlignedText(ratio, kRatioWidth);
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

TArchiveListBox::TArchiveListBox(const tv::TRect& bounds, int numCols, tv::TScrollBar* vScrollBar)
    : TListBox(bounds, numCols, vScrollBar) {}

// Normal, inactive, focused, selected and divider from the window's entries 6, 6, 7, 1, 2.
tv::TPalette TArchiveListBox::getPalette() const {
    return "\x06\x06\x07\x01\x02";
}

TArchiveWindow::TArchiveWindow(ShellState& state, bool& passwordSeen)
    : TWindow(tv::TRect(1, 1, 79, 22), "Archivinhalt", tv::wnNoNumber),
      state_(state),
      passwordSeen_(passwordSeen) {
    flags = 0;
    tv::TScrollBar* scrollBar = standardScrollBar(true, true);
    const bool twoColumns = (state_.twoColumnFlags & kArchiveTwoColumns) != 0;
    archiveLine_ = insert(std::make_unique<TInfoLine>(tv::TRect(1, 1, 76, 2), "", '\x03'));
    insert(std::make_unique<TInfoLine>(
        tv::TRect(1, 2, 76, 3), common::Cp437(twoColumns ? kTwoColumnHeader : kOneColumnHeader),
        '\x03'));
    list_ = insert(
        std::make_unique<TArchiveListBox>(tv::TRect(1, 3, 77, 18), twoColumns ? 2 : 1, scrollBar));
    counterLine_ = insert(std::make_unique<TInfoLine>(tv::TRect(1, 18, 76, 19), "", '\x05'));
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

std::uint16_t TArchiveWindow::FocusedLine() const {
    return list_->range > 0 ? static_cast<std::uint16_t>(list_->focused) : 0;
}

std::vector<std::string> TArchiveWindow::MarkedOffsets() const {
    std::vector<std::string> offsets;
    for (const std::string& line : list_->items()) {
        if (IsMarked(line, kArchiveMarkChar)) offsets.push_back(OffsetField(line));
    }
    return offsets;
}

void TArchiveWindow::MarksChanged() {
    CountSelection();
    list_->drawView();
    drawView();
}

void TArchiveWindow::ToggleFocused(bool moveDown) {
    if (list_->range == 0) return;
    std::string& line = list_->items()[static_cast<std::size_t>(list_->focused)];
    if (IsContinuationLine(line)) return;
    ToggleMark(line, kArchiveMarkChar);
    if (moveDown && list_->focused + 1 < list_->range) list_->focusItem(list_->focused + 1);
    MarksChanged();
}

// Continuation entries are never marked: they cannot be extracted on their own.
void TArchiveWindow::MarkLines(
    const std::function<bool(int index, const std::string& line)>& wanted, bool mark) {
    if (list_->range == 0) return;
    int index = 0;
    for (std::string& line : list_->items()) {
        if (!IsContinuationLine(line) && wanted(index, line)) SetMark(line, kArchiveMarkChar, mark);
        ++index;
    }
    MarksChanged();
}

void TArchiveWindow::draw() {
    archiveLine_->setText("Archive " + LeftAligned(state_.archivePath, 70) + " ");
    counterLine_->setText(CounterText(state_));
    totalsLine_->setText(TotalsText(totals_));
    TWindow::draw();
}

void TArchiveWindow::handleEvent(tv::TEvent& event) {
    TWindow::handleEvent(event);
    if (event.what == tv::evBroadcast && event.message.command == tv::cmListItemSelected &&
        event.message.infoPtr == list_) {
        ToggleFocused(false);
        clearEvent(event);
        return;
    }
    if (event.what != tv::evCommand) return;
    using Line = const std::string&;
    const int focused = list_->focused;
    switch (event.message.command) {
        case cmToggleMark: ToggleFocused(false); break;
        case cmToggleMarkNext: ToggleFocused(true); break;
        case cmSelectAllFiles: MarkLines([](int, Line) { return true; }, true); break;
        case cmDeselectAll: MarkLines([](int, Line) { return true; }, false); break;
        case cmSelectBelow:
            MarkLines([focused](int index, Line) { return index >= focused; }, true);
            break;
        case cmSelectAbove:
            MarkLines([focused](int index, Line) { return index < focused; }, true);
            break;
        case cmSelectToday: {
            const std::string today = ToSortableDate(TodayText());
            MarkLines(
                [&today](int, Line line) { return ToSortableDate(ArchiveLineDate(line)) >= today; },
                true);
            break;
        }
        default: return;  // the comment, deletion and print commands of the archive edits
    }
    clearEvent(event);
}

}  // namespace shell
