/*
 * Runs a list whose lines carry a mark, for a derived window that supplies the entries behind the
 * lines. A key with a command of its own is put back in the queue as that command, which then
 * returns through handleEvent and ends in ToggleFocused or MarkLines. Both finish in MarksChanged,
 * which has the derived window recount before redrawing, because draw takes the totals from the
 * shared ShellState. Lines and entries are tied together by index alone, so neither may be sorted
 * or shortened without the other. The heap blocks charged while reading belong to the list shown
 * and go when it is cleared.
 */
#include "shell/marking_window.h"

#include "common/screen.h"
#include "shell/columns.h"
#include "shell/commands.h"
#include "shell/entry_line.h"
#include "shell/info_line.h"
#include "shell/wildcard.h"
#include "tv/dialogs.h"
#include "tv/scroll.h"

namespace shell {
namespace {

// Reading stops when less memory than this is left for the list.
constexpr std::uint32_t kListMemoryReserve = 10000;
// The lines are charged to the memory budget in blocks of this size.
constexpr std::uint32_t kListMemoryBlock = 4096;

}  // namespace

TMarkListBox::TMarkListBox(const tv::TRect& bounds, int numCols, tv::TScrollBar* vScrollBar)
    : TListBox(bounds, numCols, vScrollBar) {}

tv::TPalette TMarkListBox::getPalette() const { return "\x06\x06\x07\x01\x02"; }

TMarkingWindow::TMarkingWindow(const tv::TRect& bounds, const std::string& title, ShellState& state,
                               char markChar, const MarkingLayout& layout,
                               const std::string& headerCp437, int columns)
    : TWindow(bounds, title, tv::wnNoNumber), state_(state), markChar_(markChar), layout_(layout) {
    // Clears the move, grow, close and zoom flags a window starts with, so the user cannot shift
    // or close it and the fixed layout rectangles stay valid.
    flags = 0;
    tv::TScrollBar* scrollBar = standardScrollBar(true, true);
    // The text stays empty until the first draw: ShownPath is pure virtual and cannot be called
    // while the base class is being constructed. The window owns the inserted views; the pointers
    // kept here only refer to them.
    pathLine_ = insert(std::make_unique<TInfoLine>(layout.pathLine, "", '\x03'));
    insert(std::make_unique<TInfoLine>(layout.header, headerCp437, '\x03'));
    list_ = insert(std::make_unique<TMarkListBox>(layout.list, columns, scrollBar));
    counterLine_ = insert(std::make_unique<TInfoLine>(layout.counterLine, "", '\x05'));
}

std::uint16_t TMarkingWindow::FocusedLine() const {
    return list_->range > 0 ? static_cast<std::uint16_t>(list_->focused) : 0;
}

// Blocks and byte count must be reset together. If charged_ kept its old total, the first line of
// the next list would claim blocks again for all the lines already gone.
void TMarkingWindow::ClearList() {
    list_->newList({});
    ClearEntries();
    listMemory_.clear();
    charged_ = 0;
}

bool TMarkingWindow::ListMemoryLeft() { return dos::MaxAvail() >= kListMemoryReserve; }

void TMarkingWindow::ReportListMemoryLow() {
    tv::messageBox(common::Cp437("Nicht genügend Speicher für die Eintragsliste"),
                   tv::mfInformation | tv::mfOKButton);
}

// A block the budget cannot give is left to the memory check before the next line.
void TMarkingWindow::ChargeLine(const std::string& line) {
    // Counts the characters plus the string object. With a 32-byte std::string, an 80-character
    // line costs 112: the first line takes one block, 36 lines (4032) fit in it, and the 37th
    // (4144) takes a second.
    charged_ += line.size() + sizeof(std::string);
    while (charged_ > listMemory_.size() * kListMemoryBlock) {
        dos::HeapBlock block(kListMemoryBlock);
        // charged_ keeps the full amount even when no block was given, so the next call tries to
        // make up the whole shortfall.
        if (!block) return;
        listMemory_.push_back(std::move(block));
    }
}

void TMarkingWindow::ShowLines(std::vector<std::string> lines, std::uint16_t& focus) {
    // Taken before the move below, after which the size of `lines` can no longer be relied on.
    const std::size_t count = lines.size();
    list_->newList(std::move(lines));
    // `focus` is the caller's own variable, so the correction reaches it too: with 5 lines, 4
    // stays and 5 becomes 0. An empty list also gives 0.
    if (focus >= count) focus = 0;
    list_->focusItemNum(focus);
}

void TMarkingWindow::MarksChanged() {
    CountSelection();
    list_->drawView();
    drawView();
}

void TMarkingWindow::ToggleFocused(bool moveDown) {
    if (list_->range == 0) return;
    const auto index = static_cast<std::size_t>(list_->focused);
    // On a line that may not be marked nothing happens at all, so the "mark and go on" command
    // does not move past it either.
    if (!Markable(index)) return;
    // A reference into the list's own strings: the mark is changed in place, and that character is
    // where the mark is kept.
    std::string& line = list_->items()[index];
    ToggleMark(line, markChar_);
    // The last line keeps the highlight: with range 5 and focused 4, 5 < 5 fails and there is no
    // move.
    if (moveDown && list_->focused + 1 < list_->range) list_->focusItem(list_->focused + 1);
    MarksChanged();
}

void TMarkingWindow::MarkLines(const std::function<bool(std::string_view line, int index)>& wanted,
                               bool mark, Reach reach) {
    if (list_->range == 0) return;
    std::vector<std::string>& lines = list_->items();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Reach is tested first, so `wanted` is not asked about lines outside it. Lines it rejects
        // keep the mark they had, which lets several marking commands add up.
        if ((reach == Reach::EveryLine || Markable(index)) &&
            wanted(lines[index], static_cast<int>(index))) {
            SetMark(lines[index], markChar_, mark);
        }
    }
    MarksChanged();
}

void TMarkingWindow::MarkByWildcard() {
    if (list_->range == 0) return;
    const std::optional<std::string> typed = AskWildcard();
    if (!typed) return;
    const std::string pattern = WildcardPattern(*typed);
    // Capturing the local pattern by reference is sound because MarkLines calls the predicate
    // before it returns and does not keep it.
    MarkLines([&pattern](std::string_view line,
                         int) { return MatchesWildcard(pattern, LineNameKey(line)); },
              true, Reach::MarkableLines);
}

// A date left blank, or not a date, marks nothing: an unfilled "  /  /  " would otherwise
// compare below every date.
void TMarkingWindow::MarkByDates(DateDialog dialog) {
    if (list_->range == 0) return;
    const std::optional<DateBounds> bounds = AskDates(dialog);
    if (!bounds) return;
    // A bound the dialog did not ask for passes; one that was typed must be exactly eight digits.
    // Keys of equal length made of digits sort as text just as they do as numbers, which the
    // comparison below relies on.
    const auto isDate = [](const std::optional<std::string>& key) {
        return !key ||
               (key->size() == 8 && key->find_first_not_of("0123456789") == std::string::npos);
    };
    if (!isDate(bounds->from) || !isDate(bounds->to)) {
        MarksChanged();
        return;
    }
    MarkLines(
        [this, &bounds](std::string_view, int index) {
            const std::optional<std::string> key = LineDate(static_cast<std::size_t>(index));
            if (!key) return false;
            // Both ends are inclusive: with from 19950301 and to 19950331, entries of either of
            // those two days are marked. A missing bound leaves that side open.
            return (!bounds->from || *key >= *bounds->from) && (!bounds->to || *key <= *bounds->to);
        },
        true, Reach::EveryLine);
}

void TMarkingWindow::draw() {
    // Both texts are set before the base class draws, so the inserted lines appear with the
    // present path and totals.
    pathLine_->setText(std::string(layout_.pathLabel) + LeftAligned(ShownPath(), 70) + " ");
    counterLine_->setText(
        std::string(layout_.counterIndent, ' ') +
        "selektierte Dateien: " + LeftAligned(std::to_string(state_.selectedCount), 5) +
        "        selektierte Bytes: " + LeftAligned(std::to_string(state_.selectedBytes), 9));
    TWindow::draw();
}

void TMarkingWindow::handleEvent(tv::TEvent& event) {
    if (event.what == tv::evKeyDown) {
        const std::uint16_t command = KeyCommand(event.keyDown.keyCode);
        // A disabled command is not issued; its key goes on to the list as an ordinary key.
        if (command != 0 && commandEnabled(command)) {
            putEvent(tv::TEvent::command(command));
            clearEvent(event);
            return;
        }
    }
    // The inserted views get the event first. One they have used up is no longer a command and
    // ends at the check below.
    TWindow::handleEvent(event);
    // Broadcasts from other lists can arrive here as well; comparing the sender keeps them from
    // toggling a line in this window.
    if (event.what == tv::evBroadcast && event.message.command == tv::cmListItemSelected &&
        event.message.infoPtr == list_) {
        ToggleFocused(false);
        clearEvent(event);
        return;
    }
    if (event.what != tv::evCommand) return;
    using Line = std::string_view;
    const int focused = list_->focused;
    switch (event.message.command) {
        case cmToggleMark: ToggleFocused(false); break;
        case cmToggleMarkNext: ToggleFocused(true); break;
        case cmSelectAllFiles:
            MarkLines(
                [this](Line, int index) { return IsFileLine(static_cast<std::size_t>(index)); },
                true, Reach::MarkableLines);
            break;
        case cmDeselectAll:
            // Clears every line, not just the markable ones, since marking by date or by place can
            // have marked the others too.
            MarkLines([](Line, int) { return true; }, false, Reach::EveryLine);
            break;
        case cmSelectBelow:
            MarkLines([focused](Line, int index) { return index >= focused; }, true,
                      Reach::EveryLine);
            break;
        case cmSelectAbove:
            MarkLines([focused](Line, int index) { return index < focused; }, true,
                      Reach::EveryLine);
            break;
        case cmSelectToday: {
            const std::string today = ToSortableDate(TodayText());
            MarkLines(
                [this, &today](Line, int index) {
                    return MarkedAsToday(static_cast<std::size_t>(index), today);
                },
                true, Reach::EveryLine);
            break;
        }
        case cmSelectWildcard: MarkByWildcard(); break;
        case cmSelectFromTo: MarkByDates(DateDialog::FromTo); break;
        case cmSelectBefore: MarkByDates(DateDialog::Before); break;
        case cmSelectAfter: MarkByDates(DateDialog::After); break;
        // Returns without clearing the event, so a derived window can still handle a command that
        // is not listed here.
        default: return;
    }
    clearEvent(event);
}

}  // namespace shell
