/*
 * Lists the current directory as text lines, with a record beside each line under the same index,
 * and works out which files the marked lines stand for. After a change of directory or mask,
 * ShowDirectory stores the focus and reads the path; the search prefix comes from that path, and
 * two DOS searches then fill one sorted list. Counting and the packing list share a single walk
 * below marked directories, so both cover the same files. Events pass through the marking window
 * first, and commands not handled here stay in the event for others.
 */
#include "shell/dir_window.h"

#include <deque>

#include "common/screen.h"
#include "formats/request_file.h"
#include "platform/dos/dos.h"
#include "shell/boxes.h"
#include "shell/columns.h"
#include "shell/commands.h"
#include "shell/entry_line.h"
#include "shell/input_dialogs.h"
#include "tv/dialogs.h"

namespace shell {
namespace {

constexpr char kOneColumnHeader[] = " T Name     Ext    Größe Attr   Datum    Zeit  ";
constexpr char kTwoColumnHeader[] =
    " T Name     Ext    Größe Attr   Datum    T Name     Ext    Größe Attr   Datum";

// The right and bottom edges of a TRect lie outside it, so the list takes rows 3 to 20, 18 lines
// in each column, between the header in row 2 and the counters in row 21.
constexpr MarkingLayout kLayout = {
    .pathLine = tv::TRect(1, 1, 70, 2),
    .header = tv::TRect(1, 2, 79, 3),
    .list = tv::TRect(1, 3, 79, 21),
    .counterLine = tv::TRect(1, 21, 79, 22),
    .pathLabel = "Pfad ",
    .counterIndent = 9,
};

bool IsWorkFile(const std::string& name) {
    const std::string_view extension = formats::kWorkFileExtension;
    // The length test must come first: for a name shorter than the extension the subtraction would
    // wrap round.
    return name.size() >= extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// Entries a listing never shows: "." and "..", and the work files of the package.
bool Skipped(const dos::SearchRec& found) {
    return found.name.empty() || found.name[0] == '.' || IsWorkFile(found.name);
}

bool IsPlainDirectory(const dos::SearchRec& found) {
    // The test for a leading dot leaves out "." and "..", which would send the walk through a
    // subtree round in circles.
    return found.attr == dos::faDirectory && !found.name.empty() && found.name[0] != '.';
}

FoundEntry ToFoundEntry(const dos::SearchRec& found) {
    // DOS packs the time of day into the low word and the date into the high word: 0x5A216000
    // gives time 0x6000 (12:00) and date 0x5A21 (1 January 2025).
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

bool TwoColumns(const ShellState& state) { return (state.twoColumnFlags & kDirTwoColumns) != 0; }

// What the path line adds to a directory of a removable drive: the disk in the drive.
std::string DiskNote(const std::string& directory) {
    // An unreadable current directory arrives here as an empty string, which has no drive letter
    // to look up.
    if (directory.empty()) return {};
    for (const dos::Drive& drive : dos::Drives()) {
        if (drive.letter != directory[0] || !drive.removable) continue;
        const int disk = dos::CurrentDisk(drive.letter);
        return disk == 0 ? " (keine Diskette)" : " (Diskette " + std::to_string(disk) + ")";
    }
    return {};
}

}  // namespace

TDirWindow::TDirWindow(ShellState& state)
    : TMarkingWindow(tv::TRect(0, 0, 80, 23), common::Cp437("Verzeichnisinhalt"), state,
                     kDirMarkChar, kLayout,
                     common::Cp437(TwoColumns(state) ? kTwoColumnHeader : kOneColumnHeader),
                     TwoColumns(state) ? 2 : 1) {
    setState(tv::sfShadow, false);
    // The path has to be known before the listing, because the search patterns are built from
    // currentDir_.
    ReadCurrentDirectory();
    ReadDirectory();
}

void TDirWindow::ReadCurrentDirectory() {
    // With the path cleared, SearchPrefix is empty too, and the searches use patterns relative to
    // whatever directory DOS has current.
    if (dos::GetCurrentDirectory(0, currentDir_) != dos::errNone) currentDir_.clear();
    shownPath_ = currentDir_ + DiskNote(currentDir_);
}

std::string TDirWindow::SearchPrefix() const {
    // A root such as "C:\" already ends in a backslash and is kept; "C:\WORK" becomes "C:\WORK\".
    return currentDir_.empty() || currentDir_.back() == '\\' ? currentDir_ : currentDir_ + "\\";
}

void TDirWindow::ReadDirectory() {
    // A fresh listing has no marks, so the counters start again at zero together with the emptied
    // list.
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    ClearList();
    std::vector<ListedEntry<FoundEntry>> listed;
    // The collection keeps the order of the sort key; equal keys go before their equals.
    const auto add = [&](const dos::SearchRec& found) {
        // The line is formatted from the entry before both are moved into the list as a pair, so
        // sorting can't separate them.
        FoundEntry entry = ToFoundEntry(found);
        std::string line = FormatDirEntryLine(entry);
        ChargeLine(line);
        InsertSorted(listed, ListedEntry<FoundEntry>{std::move(line), std::move(entry)},
                     [this](const auto& existing, const auto& added) {
                         return CompareDirEntries(existing.entry, added.entry, state_.sortKey,
                                                  state_.sortDescending != 0);
                     });
    };
    // Set by either search once memory runs short. It ends that search, suppresses the second one
    // and triggers the report, but the lines gathered so far are still shown.
    bool lowMemory = false;
    const auto memoryLeft = [&lowMemory] {
        if (ListMemoryLeft()) return true;
        lowMemory = true;
        return false;
    };
    const std::string prefix = SearchPrefix();
    // Directories are searched with "*.*" so that the file mask doesn't hide them. DOS returns
    // ordinary files for this attribute as well, hence the test of the directory bit.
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
    if (lowMemory) ReportListMemoryLow();
    ShowListed(std::move(listed), entries_, state_.dirFocus);
}

void TDirWindow::CountSelection() {
    // Counted afresh from the marks each time, so repeated calls don't add up.
    state_.selectedCount = 0;
    state_.selectedBytes = 0;
    const auto countFile = [this](std::uint32_t size) {
        ++state_.selectedCount;
        state_.selectedBytes += size;
    };
    for (const FoundEntry& entry : MarkedEntries()) {
        if (!IsDirectory(entry)) {
            countFile(entry.size);
            continue;
        }
        // Walking a subtree can take a while, so the box tells the user what is going on.
        common::MessageBox(common::Cp437("Durchsuche Verzeichnis"));
        ForEachFileBelow(entry.name, [&](const std::string&, const dos::SearchRec& found) {
            countFile(found.size);
        });
    }
}

std::vector<FoundEntry> TDirWindow::MarkedEntries() const {
    std::vector<FoundEntry> marked;
    const std::vector<std::string>& lines = list_->items();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Relies on entries_ and the list's lines running in step; a change to one without the
        // other would pick the wrong files.
        if (IsMarked(lines[index], kDirMarkChar)) marked.push_back(entries_[index]);
    }
    return marked;
}

const FoundEntry* TDirWindow::FocusedFile() const {
    if (list_->range == 0) return nullptr;
    // The pointer leads into entries_, so it must not be used after the directory is read again.
    return &entries_[static_cast<std::size_t>(list_->focused)];
}

void TDirWindow::ForEachFileBelow(
    const std::string& directoryName,
    const std::function<void(const std::string& path, const dos::SearchRec& found)>& visit) const {
    // Breadth-first through the subtree, paths relative to the current directory.
    std::deque<std::string> queue = {directoryName + "\\"};
    // For a marked SUB the queue starts with "SUB\". If DEEPER lies in it, "SUB\DEEPER\" is
    // appended, and the files of SUB are visited before those of DEEPER. The walk ends when no
    // directory is waiting.
    while (!queue.empty()) {
        // Taken out before pop_front destroys the element, as both searches below still need the
        // path.
        const std::string path = std::move(queue.front());
        queue.pop_front();
        // This search ignores the file mask, so matching files are also found below directories
        // whose own names don't match it.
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
    for (const FoundEntry& entry : MarkedEntries()) {
        if (!IsDirectory(entry)) {
            names.push_back(entry.name);
            continue;
        }
        // The paths start with the marked directory's name, so they are relative to the current
        // directory, like the plain names of marked files.
        ForEachFileBelow(entry.name, [&names](const std::string& path, const dos::SearchRec&) {
            names.push_back(path);
        });
    }
    return names;
}

std::string TDirWindow::PathOf(const std::string& name) const { return SearchPrefix() + name; }

void TDirWindow::DirForward() {
    const FoundEntry* focused = FocusedFile();
    if (focused == nullptr) return;
    const std::string& name = focused->name;
    if (!IsDirectory(*focused)) {
        Inform(" " + RightAligned(name, 12) + " ist kein Verzeichnis");
        return;
    }
    // When DOS refuses the change, the window keeps its present listing and focus.
    if (dos::ChangeDirectory(name) != dos::errNone) return;
    ShowDirectory(0);
}

void TDirWindow::DirBack() {
    // A root path such as "C:\" has three characters. A path that couldn't be read is empty and
    // ends here too.
    if (currentDir_.size() <= 3) {
        Inform("  Du bist im Hauptverzeichnis");
        return;
    }
    // From "C:\WORK\SUB" this takes "SUB", the name to look for once the parent is current.
    const std::string left = currentDir_.substr(currentDir_.rfind('\\') + 1);
    if (dos::ChangeDirectory("..") != dos::errNone) return;
    // Highlight the directory just left: its place among the directories DOS returns first.
    std::uint16_t index = 0;
    // The pattern has no prefix because currentDir_ still names the directory just left; DOS is
    // already in the parent. The search stops at that name, with index holding the number of plain
    // directories before it.
    ForEachFound("*.*", dos::faDirectory, [&](const dos::SearchRec& found) {
        if (found.name == left) return false;
        if (IsPlainDirectory(found)) ++index;
        return true;
    });
    ShowDirectory(index);
}

void TDirWindow::DirectoryChanged() { ShowDirectory(0); }

void TDirWindow::ShowDirectory(std::uint16_t focus) {
    // The order matters: ReadDirectory takes the focus from dirFocus and its search prefix from
    // the path read just before.
    state_.dirFocus = focus;
    ReadCurrentDirectory();
    ReadDirectory();
    drawView();
}

bool TDirWindow::IsFileLine(std::size_t index) const { return !IsDirectory(entries_[index]); }

std::optional<std::string> TDirWindow::LineDate(std::size_t index) const {
    // Without a date a directory line can't match a marking by date, and MarkedAsToday is false
    // for it.
    if (!IsFileLine(index)) return std::nullopt;
    return SortableDate(entries_[index].date);
}

bool TDirWindow::MarkedAsToday(std::size_t index, const std::string& today) const {
    const std::optional<std::string> date = LineDate(index);
    return date && *date == today;
}

std::uint16_t TDirWindow::KeyCommand(std::uint16_t keyCode) const {
    switch (keyCode) {
        case tv::kbCtrlPgDn: return cmDirForward;
        case tv::kbCtrlPgUp:
        case tv::kbBack: return cmDirBack;
        default: return 0;
    }
}

void TDirWindow::handleEvent(tv::TEvent& event) {
    // The marking window goes first and may use up the event or turn it into another, so the type
    // is tested only afterwards.
    TMarkingWindow::handleEvent(event);
    if (event.what != tv::evCommand) return;
    switch (event.message.command) {
        case cmDirForward: DirForward(); break;
        case cmDirBack: DirBack(); break;
        case cmFileMask:
            // A new mask changes only which files are listed, so the same line number is asked for
            // again; if the dialog returns false, nothing is re-read.
            if (AskFileMask(state_)) ShowDirectory(FocusedLine());
            break;
        case cmSelectAllEntries:
            // The predicate accepts each line, and Markable is true for each line here, so
            // directories are marked along with files.
            MarkLines([](std::string_view, int) { return true; }, true, Reach::MarkableLines);
            break;
        default: return;  // the file commands are the application's
    }
    clearEvent(event);
}

}  // namespace shell
