/*
 * Lets the user choose a file name or a working directory from a list or by typing. Both dialogs
 * keep an input line and a TFileList, whose broadcasts copy the highlighted entry into the input
 * unless the input is the selected view. In the file dialog OK leads through valid to applyInput,
 * which either moves to another directory or wildcard and keeps the dialog open, or accepts a file
 * name. In the directory dialog moving through the tree only changes what is shown, and DOS's
 * current directory changes when OK is accepted.
 */
#include "tv/filedialogs.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "tv/application.h"
#include "tv/controls.h"
#include "tv/lists.h"

namespace tv {
namespace {

// An empty path becomes a single backslash, and a path that already ends in one, such as a root,
// is left alone.
std::string withBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

bool hasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// The colon counts as a separator too, so "C:X" gives "X". A path ending in a backslash gives an
// empty name.
std::string lastComponent(const std::string& path) {
    const auto slash = path.find_last_of("\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentOf(const std::string& path) {  // "C:\A\B" -> "C:\A", "C:\A" -> "C:\"
    // The root is its own parent, so a loop that climbs with this function must stop there by
    // itself.
    const auto slash = path.find_last_of('\\');
    if (slash == std::string::npos) return path;
    return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

bool isRoot(const std::string& path) { return path.size() == 3 && path[1] == ':'; }

bool directoryExists(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    // A root has no directory entry whose attributes could be asked for, so the existence of its
    // drive decides. Paths without a drive letter have been refused above.
    if (isRoot(path)) return dos::DriveExists(path[0]);
    std::uint8_t attributes = 0;
    return dos::GetAttributes(path, attributes) == dos::errNone && (attributes & dos::faDirectory);
}

std::string currentDirectory() {
    std::string path;
    if (dos::GetCurrentDirectory(0, path) != dos::errNone) return {};
    return path;
}

// Subdirectory names of a directory, sorted; false when there are more than limit.
bool subdirectories(const std::string& dir, std::vector<std::string>& names, std::size_t limit) {
    dos::SearchRec rec;
    for (dos::Error e = dos::FindFirst(withBackslash(dir) + "*.*", dos::faDirectory, rec);
         e == dos::errNone; e = dos::FindNext(rec)) {
        // A DOS search with faDirectory returns ordinary files as well, so the attribute has to be
        // tested for each entry.
        if (!(rec.attr & dos::faDirectory) || rec.name == "." || rec.name == "..") continue;
        // The names found so far stay in the vector, unsorted, when the limit is passed. With a
        // limit of 0 the first subdirectory already gives false.
        if (names.size() >= limit) return false;
        names.push_back(rec.name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

// A list of the dialog's names that tells its owner when the focus moves.
class TFileList : public TListBox {
public:
    TFileList(const TRect& bounds, int columns, TScrollBar* bar) : TListBox(bounds, columns, bar) {}
    void focusItem(int item) override {
        TListBox::focusItem(item);
        // Sent after the base class has moved the focus, so the owner reads the new item. The list
        // passes itself along so that the owner can tell its broadcasts from others.
        message(owner, evBroadcast, cmFileFocused, this);
    }
    // Coming into focus tells the owner too, so that the input shows the highlighted name and
    // Enter takes what the list shows.
    void setState(std::uint16_t flag, bool enable) override {
        TListBox::setState(flag, enable);
        if ((flag & sfFocused) && enable && range > 0)
            message(owner, evBroadcast, cmFileFocused, this);
    }
};

}  // namespace

// An empty result stands for a path that DOS cannot expand; callers test for that instead of an
// error code.
std::string fexpand(const std::string& path) {
    std::string full;
    if (dos::ExpandPath(path, full) != dos::errNone) return {};
    return full;
}

// ---- TFileDialog ---------------------------------------------------------------------------

TFileDialog::TFileDialog(std::string wild, std::string title, std::string inputLabel,
                         std::uint16_t options, std::uint8_t historyId)
    : TDialog(TRect(0, 0, 49, 19), std::move(title)), wildCard(std::move(wild)),
      historyId_(historyId) {
    // The constructor's parameter hides the view's own options, hence this->.
    this->options |= ofCentered;
    fileName_ =
        insert(std::make_unique<TInputLine>(TRect(3, 3, 31, 4), static_cast<int>(dos::kMaxPath)));
    fileName_->data = wildCard;
    insert(std::make_unique<THistory>(TRect(31, 3, 34, 4), fileName_, historyId));
    insert(
        std::make_unique<TLabel>(TRect(2, 2, 3 + cstrLen(inputLabel), 3), inputLabel, fileName_));
    auto* bar = insert(std::make_unique<TScrollBar>(TRect(31, 6, 32, 16)));
    fileList_ = insert(std::make_unique<TFileList>(TRect(3, 6, 31, 16), 2, bar));
    insert(std::make_unique<TLabel>(TRect(2, 5, 16, 6), std::string(TFileDialogTexts::filesLabel),
                                    fileList_));
    insert(std::make_unique<TButton>(
        TRect(35, 3, 46, 5),
        std::string((options & fdOKButton) ? TFileDialogTexts::ok : TFileDialogTexts::open), cmOK,
        bfDefault));
    insert(std::make_unique<TButton>(TRect(35, 6, 46, 8), std::string(TFileDialogTexts::cancel),
                                     cmCancel, bfNormal));
    info_ = insert(std::make_unique<TParamText>(TRect(3, 17, 46, 18)));
    // The directory keeps a trailing backslash from here on, because file names and wildcards are
    // simply appended to it.
    directory = withBackslash(currentDirectory());
    // This has to come last, since it fills both the list and the info line. With fdNoLoadDir they
    // stay unfilled until applyInput reads a directory.
    if (!(options & fdNoLoadDir)) readDirectory();
}

// Lists the files that match the wildcard, then the parent entry, then all subdirectories whatever
// the wildcard. Files and directories are sorted apart to keep that order, and the trailing
// backslash is what later marks an entry as a directory.
void TFileDialog::readDirectory() {
    std::vector<std::string> files;
    bool tooMany = false;
    dos::SearchRec rec;
    for (dos::Error e = dos::FindFirst(directory + wildCard, 0, rec); e == dos::errNone;
         e = dos::FindNext(rec)) {
        if (rec.attr & dos::faDirectory) continue;
        if (files.size() >= maxFiles) {
            tooMany = true;
            break;
        }
        files.push_back(rec.name);
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> dirs;
    // Files and subdirectories share the limit of maxFiles: the directories get only the room the
    // files have left. The parent entry is added outside this count.
    if (!subdirectories(directory, dirs, maxFiles - std::min(files.size(), maxFiles)))
        tooMany = true;
    if (directory.size() > 3) files.push_back("..\\");  // not a root
    for (auto& d : dirs) files.push_back(d + "\\");
    // The warning does not stop the listing; the names collected up to the limit are still shown.
    if (tooMany) messageBox(TFileDialogTexts::tooManyFiles, mfWarning | mfOKButton);
    fileList_->newList(std::move(files));
    info_->setText("%s", {directory + wildCard});
}

std::string TFileDialog::expandedInput() const {
    std::string name = fileName_->data;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return {};
    // A relative name belongs to the directory shown in the dialog, which may differ from DOS's
    // current one. With "C:\A\" shown, "X.TXT" is expanded as "C:\A\X.TXT".
    const bool relative = name.find(':') == std::string::npos && name[0] != '\\';
    return fexpand(relative ? directory + name : name);
}

std::string TFileDialog::getFileName() const {
    const std::string full = expandedInput();
    if (full.empty()) return {};
    // A name without extension gets the wildcard's (when the wildcard names one).
    const auto wildDot = wildCard.find_last_of('.');
    // With the wildcard "*.TXT", "C:\A\NOTE" becomes "C:\A\NOTE.TXT". With "*.*" the extension is
    // itself a wildcard and the name stays as typed. Only the last component is searched for a
    // dot, so one in a directory name does not count.
    if (lastComponent(full).find('.') == std::string::npos && wildDot != std::string::npos &&
        !hasWildcards(wildCard.substr(wildDot)))
        return full + wildCard.substr(wildDot);
    return full;
}

// Returns true when the dialog must stay open, either after a message or because the input was
// used to move elsewhere, and false when it names a file. Wildcards are tried first, then
// directories, and what remains is taken as a file. The directory and wildcard change only after
// the target directory has been found to exist.
bool TFileDialog::applyInput() {
    const std::string& name = fileName_->data;
    if (name.find_first_not_of(' ') == std::string::npos) return true;  // nothing typed yet
    const std::string full = expandedInput();
    if (full.empty()) {
        messageBox(TFileDialogTexts::invalidName, mfError | mfOKButton);
        return true;
    }
    if (hasWildcards(lastComponent(full))) {
        const std::string dir = parentOf(full);
        if (!directoryExists(dir)) {
            messageBox(TFileDialogTexts::invalidDrive, mfError | mfOKButton);
            return true;
        }
        // From "C:\A\*.TXT" the wildcard becomes "*.TXT" and the directory "C:\A\".
        wildCard = lastComponent(full);
        directory = withBackslash(dir);
    } else if (name[name.find_last_not_of(' ')] == '\\' || directoryExists(full)) {
        // A name typed with a trailing backslash can only mean a directory, so a missing one is
        // reported here instead of being taken for a new file.
        if (!directoryExists(full)) {
            messageBox(TFileDialogTexts::invalidDrive, mfError | mfOKButton);
            return true;
        }
        directory = withBackslash(full);
    } else {
        // Only the directory must exist, not the file, so that the dialog can also name a file
        // still to be created.
        if (!directoryExists(parentOf(full))) {
            messageBox(TFileDialogTexts::invalidDrive, mfError | mfOKButton);
            return true;
        }
        return false;  // a file: the dialog may end
    }
    // After a move the input shows the bare wildcard again, ready for the next choice, and the
    // list is read for the new directory.
    fileName_->setDataValue(wildCard);
    readDirectory();
    return true;
}

// Any command other than cmValid and cmCancel has the input applied, so this check can itself
// change the directory shown and the list.
bool TFileDialog::valid(std::uint16_t command) {
    if (command == cmValid || command == cmCancel) return true;
    if (!TDialog::valid(command)) return false;
    if (applyInput()) return false;
    // Only an accepted file name enters the history, in its full form with any added extension;
    // the directories passed through on the way do not.
    historyAdd(historyId_, getFileName());
    return true;
}

void TFileDialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what != evBroadcast) return;
    // The empty list is ruled out before its focused item is read below.
    if (event.message.infoPtr != fileList_ || fileList_->range == 0) return;
    // The input follows the list's focus (a directory with the wildcard); choosing an item
    // from the list is OK on it.
    const std::string& item = fileList_->items()[fileList_->focused];
    const std::string shown = item.back() == '\\' ? item + wildCard : item;
    // While the input is the selected view the list must not overwrite what the user is typing.
    if (event.message.command == cmFileFocused && !(fileName_->state & sfSelected)) {
        fileName_->setDataValue(shown);
    } else if (event.message.command == cmListItemSelected) {
        fileName_->setDataValue(shown);
        clearEvent(event);
        // The choice takes the same way as the OK button, through valid and applyInput. With
        // "C:\A\" shown and the wildcard "*.TXT", choosing "SUB\" puts "SUB\*.TXT" in the input,
        // which opens that directory; choosing a file lets the dialog end.
        putEvent(TEvent::command(cmOK));
    }
}

// ---- TChDirDialog --------------------------------------------------------------------------

TChDirDialog::TChDirDialog(std::uint8_t historyId)
    : TDialog(TRect(0, 0, 48, 20), std::string(TFileDialogTexts::dirTitle)), historyId_(historyId) {
    options |= ofCentered;
    dirInput_ = insert(
        std::make_unique<TInputLine>(TRect(3, 3, 32, 4), static_cast<int>(dos::kMaxDirPath)));
    insert(std::make_unique<THistory>(TRect(32, 3, 35, 4), dirInput_, historyId));
    insert(std::make_unique<TLabel>(TRect(2, 2, 20, 3), std::string(TFileDialogTexts::dirNameLabel),
                                    dirInput_));
    auto* bar = insert(std::make_unique<TScrollBar>(TRect(32, 6, 33, 18)));
    dirList_ = insert(std::make_unique<TFileList>(TRect(3, 6, 32, 18), 1, bar));
    insert(std::make_unique<TLabel>(TRect(2, 5, 20, 6), std::string(TFileDialogTexts::dirTreeLabel),
                                    dirList_));
    insert(std::make_unique<TButton>(TRect(35, 6, 45, 8), std::string(TFileDialogTexts::ok), cmOK,
                                     bfDefault));
    insert(std::make_unique<TButton>(TRect(35, 9, 45, 11), std::string(TFileDialogTexts::chDir),
                                     cmChangeDir, bfNormal));
    insert(std::make_unique<TButton>(TRect(35, 12, 45, 14), std::string(TFileDialogTexts::revert),
                                     cmRevert, bfNormal));
    // The tree fills the list and the input, so both must have been created before this call.
    showTree(currentDirectory());
}

// Rebuilds the list around path. Each line added gets its full path at the same index of paths_,
// and chosenPath relies on the two staying in step.
void TChDirDialog::showTree(const std::string& path) {
    shownPath_ = path;
    paths_.clear();
    std::vector<std::string> lines;
    // The chain from the root down to path, then path's subdirectories.
    std::vector<std::string> chain;
    for (std::string p = path; !p.empty(); p = parentOf(p)) {
        chain.insert(chain.begin(), p);
        // The climb must end at the root, which is its own parent and would otherwise repeat
        // forever. "C:\A\B" yields the chain "C:\", "C:\A", "C:\A\B", indented by 0, 2 and 4
        // columns.
        if (isRoot(p) || p.size() < 3) break;
    }
    int depth = 0;
    for (const auto& p : chain) {
        const std::string name = isRoot(p) ? p : lastComponent(p);
        lines.push_back(std::string(static_cast<std::size_t>(depth * 2), ' ') + "\xC0\xC4\xC2" +
                        name);
        paths_.push_back(p);
        ++depth;
    }
    std::vector<std::string> children;
    subdirectories(path, children, TFileDialog::maxFiles);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The last child gets a different branch, as no further line follows it.
        const char* branch = i + 1 < children.size() ? "\xC3\xC4\xC4" : "\xC0\xC4\xC4";
        lines.push_back(std::string(static_cast<std::size_t>(depth * 2), ' ') + branch +
                        children[i]);
        // Adding the backslash only where it is lacking keeps a child of the root at "C:\A" and
        // not "C:\\A".
        paths_.push_back(withBackslash(path) + children[i]);
    }
    dirList_->newList(std::move(lines));
    // The highlight goes to path itself, the last link of the chain. Moving it sends a broadcast
    // that reads paths_, so the paths have to be complete by now.
    if (!chain.empty()) dirList_->focusItem(static_cast<int>(chain.size()) - 1);
    dirInput_->setDataValue(path);
}

// Returns a copy, which matters because showTree clears paths_ while it still uses its argument. A
// focus outside the list, even a negative one that turns huge in the cast, gives the path on show.
std::string TChDirDialog::chosenPath() const {
    const auto line = static_cast<std::size_t>(dirList_->focused);
    return line < paths_.size() ? paths_[line] : shownPath_;
}

void TChDirDialog::handleEvent(TEvent& event) {
    TDialog::handleEvent(event);
    if (event.what == evCommand) {
        if (event.message.command == cmChangeDir) {
            showTree(chosenPath());
            clearEvent(event);
        } else if (event.message.command == cmRevert) {
            // Moving through the tree has not touched DOS's current directory, so asking for it
            // again brings back the starting point.
            showTree(currentDirectory());
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.infoPtr == dirList_) {
        if (event.message.command == cmListItemSelected) {
            showTree(chosenPath());
            clearEvent(event);
        } else if (event.message.command == cmFileFocused && !(dirInput_->state & sfSelected) &&
                   dirList_->range > 0) {
            // As in the file dialog, the input follows the highlight unless it is the selected
            // view.
            dirInput_->setDataValue(chosenPath());
        }
    }
}

// Every command but cmOK passes unchecked. For cmOK this is where the directory is really changed,
// and a failure keeps the dialog open.
bool TChDirDialog::valid(std::uint16_t command) {
    if (command != cmOK) return true;
    std::string path = dirInput_->data;
    while (!path.empty() && path.back() == ' ') path.pop_back();
    std::string full = fexpand(path);
    // "C:\A\" loses its backslash, but a root of three characters must keep it, since isRoot would
    // not know "C:" as one.
    if (full.size() > 3 && full.back() == '\\') full.pop_back();
    // The order matters: ChangeDirectory comes last and runs only for a directory that was found
    // to exist.
    if (full.empty() || !directoryExists(full) || dos::ChangeDirectory(full) != dos::errNone) {
        messageBox(TFileDialogTexts::invalidDrive, mfError | mfOKButton);
        return false;
    }
    historyAdd(historyId_, full);
    return true;
}

}  // namespace tv
