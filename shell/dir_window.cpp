#include "shell/dir_window.h"

#include <deque>

#include "common/screen.h"
#include "formats/request_file.h"
#include "platform/dos/dos.h"
#include "platform/tv/dialogs.h"
#include "platform/tv/scroll.h"
#include "shell/commands.h"
#include "shell/entry_line.h"
#include "shell/info_line.h"

namespace shell {
namespace {

// Reading stops when less memory than this is left for the list.
constexpr std::uint32_t kListMemoryReserve = 10000;

constexpr char kOneColumnHeader[] = " T Name     Ext    Größe Attr   Datum    Zeit  ";
constexpr char kTwoColumnHeader[] =
    " T Name     Ext    Größe Attr   Datum    T Name     Ext    Größe Attr   Datum";

std::string LeftAligned(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string RightAlignedText(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string CounterText(const ShellState& state) {
    return "         selektierte Dateien: " + LeftAligned(std::to_string(state.selectedCount), 5) +
           "        selektierte Bytes: " + LeftAligned(std::to_string(state.selectedBytes), 9);
}

void Inform(const std::string& utf8) {
    tv::messageBox(common::Cp437(utf8), tv::mfInformation | tv::mfOKButton);
}

bool IsWorkFile(const std::string& name) {
    const std::string_view extension = formats::kWorkFileExtension;
    return name.size() >= extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// Entries a listing never shows: "." and "..", and the work files of the package.
bool Skipped(const dos::SearchRec& found) {
    return found.name.empty() || found.name[0] == '.' || IsWorkFile(found.name);
}

bool IsPlainDirectory(const dos::SearchRec& found) {
    return found.attr == dos::faDirectory && !found.name.empty() && found.name[0] != '.';
}

FoundEntry ToFoundEntry(const dos::SearchRec& found) {
    return {found.name, found.attr, found.size, static_cast<std::uint16_t>(found.time & 0xFFFF),
            static_cast<std::uint16_t>(found.time >> 16)};
}

// Calls `visit` for each entry DOS finds for `pattern` with `attributes`; stops early when
// `visit` returns false.
template <typename Visit>
void ForEachFound(const std::string& pattern, std::uint8_t attributes, Visit visit) {
    dos::SearchRec found;
    for (dos::Error error = dos::FindFirst(pattern, attributes, found); error == dos::errNone;
         error = dos::FindNext(found)) {
        if (!visit(found)) return;
    }
}

}  // namespace

TDirListBox::TDirListBox(const tv::TRect& bounds, int numCols, tv::TScrollBar* vScrollBar)
    : TListBox(bounds, numCols, vScrollBar) {}

// Normal, inactive, focused, selected and divider from the window's entries 6, 6, 7, 1, 2.
tv::TPalette TDirListBox::getPalette() const {
    return "\x06\x06\x07\x01\x02";
}

TDirWindow::TDirWindow(ShellState& state)
    : TWindow(tv::TRect(0, 0, 80, 23), common::Cp437("Verzeichnisinhalt"), tv::wnNoNumber),
      state_(state) {
    flags = 0;
    setState(tv::sfShadow, false);
    tv::TScrollBar* scrollBar = standardScrollBar(true, true);
    const bool twoColumns = (state_.twoColumnFlags & kDirTwoColumns) != 0;
    pathLine_ = insert(std::make_unique<TInfoLine>(tv::TRect(1, 1, 70, 2), "", '\x03'));
    insert(std::make_unique<TInfoLine>(
        tv::TRect(1, 2, 79, 3), common::Cp437(twoColumns ? kTwoColumnHeader : kOneColumnHeader),
        '\x03'));
    list_ = insert(
        std::make_unique<TDirListBox>(tv::TRect(1, 3, 79, 21), twoColumns ? 2 : 1, scrollBar));
    counterLine_ = insert(std::make_unique<TInfoLine>(tv::TRect(1, 21, 79, 22), "", '\x05'));
    ReadCurrentDirectory();
    ReadDirectory();
}

void TDirWindow::ReadCurrentDirectory() {
    if (dos::GetCurrentDirectory(0, currentDir_) != dos::errNone) currentDir_.clear();
}

std::string TDirWindow::SearchPrefix() const {
    return currentDir_.empty() || currentDir_.back() == '\\' ? currentDir_ : currentDir_ + "\\";
}

void TDirWindow::ReadDirectory() {
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    std::vector<std::string> lines;
    // The collection keeps the order of the sort key; equal keys go before their equals.
    const auto add = [&](const dos::SearchRec& found) {
        InsertSorted(lines, FormatDirEntryLine(ToFoundEntry(found)),
                     [this](const std::string& existing, const std::string& added) {
                         return CompareDirLines(existing, added, state_.sortKey,
                                                state_.sortDescending != 0);
                     });
    };
    bool lowMemory = false;
    const auto memoryLeft = [&lowMemory] {
        if (dos::MaxAvail() >= kListMemoryReserve) return true;
        lowMemory = true;
        return false;
    };
    const std::string prefix = SearchPrefix();
    ForEachFound(prefix + "*.*", dos::faDirectory, [&](const dos::SearchRec& found) {
        if (!memoryLeft()) return false;
        if (!Skipped(found) && (found.attr & dos::faDirectory)) add(found);
        return true;
    });
    if (!lowMemory) {
        ForEachFound(prefix + state_.fileMask, state_.searchAttribute,
                     [&](const dos::SearchRec& found) {
                         if (!memoryLeft()) return false;
                         if (!Skipped(found)) add(found);
                         return true;
                     });
    }
    if (lowMemory) Inform("Nicht genügend Speicher für die Eintragsliste");
    const int count = static_cast<int>(lines.size());
    list_->newList(std::move(lines));
    if (state_.dirFocus >= count) state_.dirFocus = 0;
    list_->focusItemNum(state_.dirFocus);
}

void TDirWindow::CountSelection() {
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    const auto countFile = [this](std::uint32_t size) {
        ++state_.selectedCount;
        state_.selectedBytes += size;
    };
    for (const std::string& line : list_->items()) {
        if (!IsMarked(line, kDirMarkChar)) continue;
        if (!IsDirectoryLine(line)) {
            countFile(LineSize(line));
            continue;
        }
        common::MessageBox(common::Cp437("Durchsuche Verzeichnis"));
        ForEachFileBelow(EntryName(line), [&](const std::string&, const dos::SearchRec& found) {
            countFile(found.size);
        });
    }
}

void TDirWindow::ForEachFileBelow(
    const std::string& directoryName,
    const std::function<void(const std::string& path, const dos::SearchRec& found)>& visit) const {
    // Breadth-first through the subtree, paths relative to the current directory.
    std::deque<std::string> queue = {directoryName + "\\"};
    while (!queue.empty()) {
        const std::string path = std::move(queue.front());
        queue.pop_front();
        ForEachFound(path + "*.*", dos::faDirectory, [&](const dos::SearchRec& found) {
            if (IsPlainDirectory(found)) queue.push_back(path + found.name + "\\");
            return true;
        });
        ForEachFound(path + state_.fileMask, state_.searchAttribute,
                     [&](const dos::SearchRec& found) {
                         if (found.attr != dos::faDirectory && !IsWorkFile(found.name))
                             visit(path + found.name, found);
                         return true;
                     });
    }
}

std::vector<std::string> TDirWindow::FileList() const {
    std::vector<std::string> names;
    for (const std::string& line : list_->items()) {
        if (!IsMarked(line, kDirMarkChar)) continue;
        if (!IsDirectoryLine(line)) {
            names.push_back(EntryName(line));
            continue;
        }
        ForEachFileBelow(EntryName(line), [&names](const std::string& path, const dos::SearchRec&) {
            names.push_back(path);
        });
    }
    return names;
}

std::uint16_t TDirWindow::FocusedLine() const {
    return list_->range > 0 ? static_cast<std::uint16_t>(list_->focused) : 0;
}

const std::string* TDirWindow::FocusedEntry() const {
    if (list_->range == 0) return nullptr;
    return &list_->items()[static_cast<std::size_t>(list_->focused)];
}

std::string TDirWindow::PathOf(const std::string& name) const {
    return SearchPrefix() + name;
}

void TDirWindow::DirForward() {
    if (list_->range == 0) return;
    const std::string& line = list_->items()[static_cast<std::size_t>(list_->focused)];
    const std::string name = EntryName(line);
    if (!IsDirectoryLine(line)) {
        Inform(" " + RightAlignedText(name, 12) + " ist kein Verzeichnis");
        return;
    }
    if (dos::ChangeDirectory(name) != dos::errNone) return;
    state_.dirFocus = 0;
    ReadCurrentDirectory();
    ReadDirectory();
    drawView();
}

void TDirWindow::DirBack() {
    if (currentDir_.size() <= 3) {
        Inform("  Du bist im Hauptverzeichnis");
        return;
    }
    const std::string left = currentDir_.substr(currentDir_.rfind('\\') + 1);
    if (dos::ChangeDirectory("..") != dos::errNone) return;
    // Highlight the directory just left: its place among the directories DOS returns first.
    std::uint16_t index = 0;
    ForEachFound("*.*", dos::faDirectory, [&](const dos::SearchRec& found) {
        if (found.name == left) return false;
        if (IsPlainDirectory(found)) ++index;
        return true;
    });
    state_.dirFocus = index;
    ReadCurrentDirectory();
    ReadDirectory();
    drawView();
}

void TDirWindow::DirectoryChanged() {
    state_.dirFocus = 0;
    ReadCurrentDirectory();
    ReadDirectory();
    drawView();
}

void TDirWindow::MarksChanged() {
    CountSelection();
    list_->drawView();
    drawView();
}

void TDirWindow::ToggleFocused(bool moveDown) {
    if (list_->range == 0) return;
    ToggleMark(list_->items()[static_cast<std::size_t>(list_->focused)], kDirMarkChar);
    if (moveDown && list_->focused + 1 < list_->range) list_->focusItem(list_->focused + 1);
    MarksChanged();
}

void TDirWindow::MarkLines(const std::function<bool(const std::string& line, int index)>& wanted,
                           bool mark) {
    if (list_->range == 0) return;
    int index = 0;
    for (std::string& line : list_->items()) {
        if (wanted(line, index)) SetMark(line, kDirMarkChar, mark);
        ++index;
    }
    MarksChanged();
}

void TDirWindow::draw() {
    pathLine_->setText("Pfad " + LeftAligned(currentDir_, 70) + " ");
    counterLine_->setText(CounterText(state_));
    TWindow::draw();
}

void TDirWindow::handleEvent(tv::TEvent& event) {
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
        case cmDirForward: DirForward(); break;
        case cmDirBack: DirBack(); break;
        case cmToggleMark: ToggleFocused(false); break;
        case cmToggleMarkNext: ToggleFocused(true); break;
        case cmSelectAllFiles:
            MarkLines([](Line line, int) { return !IsDirectoryLine(line); }, true);
            break;
        case cmSelectAllEntries: MarkLines([](Line, int) { return true; }, true); break;
        case cmDeselectAll: MarkLines([](Line, int) { return true; }, false); break;
        case cmSelectBelow:
            MarkLines([focused](Line, int index) { return index >= focused; }, true);
            break;
        case cmSelectAbove:
            MarkLines([focused](Line, int index) { return index < focused; }, true);
            break;
        case cmSelectToday: {
            const std::string today = ToSortableDate(TodayText());
            const auto datedToday = [&today](Line line, int) {
                return !IsDirectoryLine(line) && ToSortableDate(line.substr(29, 8)) == today;
            };
            MarkLines(datedToday, true);
            break;
        }
        default: return;  // the commands of the later file, comment and print work
    }
    clearEvent(event);
}

}  // namespace shell
