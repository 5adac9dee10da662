/*
 * Edits a text held as one string with its line ends in place; positions are byte offsets, and
 * lines and columns are worked out by scanning from them. Keys, mouse and commands arrive in
 * handleEvent, change the text or the cursor, and finish in trackCursor, which scrolls the view,
 * updates the scroll bars and indicator, and redraws. TFileEditor adds loading, saving and the
 * question about unsaved changes, and TEditWindow puts it in a frame with its bars. Questions and
 * errors go through the static editorDialog hook; the clipboard and the last search are shared by
 * all editors.
 */
#include "tv/editor.h"

#include <algorithm>
#include <cctype>

#include "platform/dos/dos.h"
#include "tv/application.h"
#include "tv/filedialogs.h"
#include "tv/scroll.h"

namespace tv {
namespace {

// draw, columnOf and posAtColumn use the same tab rule and must agree, or the cursor would stand
// beside its character.
constexpr int tabSize = 8;
constexpr std::uint16_t kbCtrlQ = 0x1011;

// Bytes from 0x80 up count as letters, so umlauts do not split a word; graphic characters in that
// range count too. The casts matter because isalnum is undefined for negative values.
bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Commands switched on and off together as an editor gains or loses the active state.
const TCommandSet editingCommands{cmCut,  cmCopy,    cmPaste,      cmClear,
                                  cmFind, cmReplace, cmSearchAgain};

}  // namespace

TEditorDialog TEditor::editorDialog = defEditorDialog;
std::string TEditor::clipboard;
TEditorDialogInfo TEditor::lastSearch;

// Stands in until a program installs a real handler: searches are abandoned, and closing a changed
// text is refused.
std::uint16_t defEditorDialog(TEditorDialogKind, TEditorDialogInfo&) { return cmCancel; }

// ---- TIndicator ----------------------------------------------------------------------------

TIndicator::TIndicator(const TRect& bounds) : TView(bounds) { growMode = gfGrowLoY | gfGrowHiY; }

TPalette TIndicator::getPalette() const { return {"\x02\x03", 2}; }

void TIndicator::setValue(TPoint location, bool modified) {
    // Called after each cursor move, so an unchanged value costs no redraw.
    if (location == location_ && modified == modified_) return;
    location_ = location;
    modified_ = modified;
    drawView();
}

void TIndicator::draw() {
    const std::uint8_t color = getColor((state & sfDragging) ? 2 : 1);
    TDrawBuffer b;
    b.moveChar(0, 0xCD, color, size.x);
    if (modified_) b.putChar(0, 0x0F);
    const std::string text = formatText(" %d:%d ", {location_.y + 1, location_.x + 1});
    // Keeps the colon at column 8 while the numbers grow: in " 12:5 " it has index 3, so the text
    // starts at 5. Very long line numbers start at 0 instead.
    b.moveStr(std::max(8 - static_cast<int>(text.find(':')), 0), text, color);
    writeLine(0, 0, size.x, 1, b);
}

// ---- TEditor: text positions ---------------------------------------------------------------

TEditor::TEditor(const TRect& bounds, TScrollBar* h, TScrollBar* v, TIndicator* ind)
    : TView(bounds), hScrollBar(h), vScrollBar(v), indicator(ind) {
    growMode = gfGrowHiX | gfGrowHiY;
    options |= ofSelectable;
    // evBroadcast is needed to hear cmScrollBarChanged from the bars.
    eventMask = evMouseDown | evKeyDown | evCommand | evBroadcast;
    state |= sfCursorVis;
    updateScrollBars();
}

TEditor::~TEditor() = default;

TPalette TEditor::getPalette() const { return {"\x06\x07", 2}; }

std::size_t TEditor::lineStart(std::size_t pos) const {
    pos = std::min(pos, buffer_.size());
    while (pos > 0 && buffer_[pos - 1] != '\n') --pos;
    return pos;
}

// Returns the position before the line end, leaving out the CR of a CR LF. The end > pos test
// keeps the result from falling before pos when pos is on the LF itself.
std::size_t TEditor::lineEnd(std::size_t pos) const {
    std::size_t end = pos;
    while (end < buffer_.size() && buffer_[end] != '\n') ++end;
    if (end < buffer_.size() && end > pos && buffer_[end - 1] == '\r') --end;  // CR LF
    return end;
}

// Returns the text size when no further line exists. A text ending in LF gives the same value for
// its empty last line, so callers that must tell the two apart count lines.
std::size_t TEditor::nextLine(std::size_t pos) const {
    while (pos < buffer_.size() && buffer_[pos] != '\n') ++pos;
    return pos < buffer_.size() ? pos + 1 : pos;
}

std::size_t TEditor::prevLine(std::size_t pos) const {
    const std::size_t start = lineStart(pos);
    // start - 1 is the LF that ends the previous line, so lineStart from there finds that line's
    // beginning. The first line has none and yields 0.
    return start == 0 ? 0 : lineStart(start - 1);
}

// One character back or forward; a CR LF line end counts as one.
std::size_t TEditor::stepBack(std::size_t pos) const {
    if (pos == 0) return 0;
    // In "a\r\nb" a step back from 3 goes to 1, and stepForward goes from 1 to 3, so the cursor
    // does not stop between CR and LF.
    return pos >= 2 && buffer_.compare(pos - 2, 2, "\r\n") == 0 ? pos - 2 : pos - 1;
}

std::size_t TEditor::stepForward(std::size_t pos) const {
    if (pos >= buffer_.size()) return buffer_.size();
    return buffer_.compare(pos, 2, "\r\n") == 0 ? pos + 2 : pos + 1;
}

// Zero-based: the number of LFs before pos. It scans from the start of the text, so its cost grows
// with the position.
int TEditor::lineOf(std::size_t pos) const {
    return static_cast<int>(
        std::count(buffer_.begin(), buffer_.begin() + std::min(pos, buffer_.size()), '\n'));
}

// A line number beyond the text ends at the text size, which lets callers pass a line that is too
// large.
std::size_t TEditor::posOfLine(int line) const {
    std::size_t pos = 0;
    for (int i = 0; i < line && pos < buffer_.size(); ++i) pos = nextLine(pos);
    return pos;
}

// Screen column, not byte distance: a tab moves to the next multiple of 8, so from column 3 to 8
// and from 8 to 16.
int TEditor::columnOf(std::size_t pos) const {
    int column = 0;
    for (std::size_t p = lineStart(pos); p < pos; ++p)
        column = buffer_[p] == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
    return column;
}

// The inverse of columnOf, stopping at the line end if the line is shorter. A column inside a tab
// lands on the tab: in "a\tb" column 5 gives offset 1, because the tab would run to 8.
std::size_t TEditor::posAtColumn(std::size_t start, int column) const {
    const std::size_t end = lineEnd(start);
    int c = 0;
    std::size_t p = start;
    while (p < end) {
        const int next = buffer_[p] == '\t' ? (c / tabSize + 1) * tabSize : c + 1;
        if (next > column) break;
        c = next;
        ++p;
    }
    return p;
}

TPoint TEditor::cursorLocation() const { return {columnOf(curPtr), lineOf(curPtr)}; }

// ---- TEditor: drawing and tracking ---------------------------------------------------------

void TEditor::draw() {
    const std::uint8_t normal = getColor(1);
    const std::uint8_t marked = getColor(2);
    const int lastLine = lineOf(buffer_.size());
    std::size_t pos = posOfLine(delta.y);
    for (int row = 0; row < size.y; ++row) {
        TDrawBuffer b;
        b.moveChar(0, ' ', normal, size.x);
        // Past the last line nextLine keeps returning the text size; this test leaves those rows
        // blank.
        if (delta.y + row <= lastLine) {
            const std::size_t end = lineEnd(pos);
            int column = 0;
            for (std::size_t p = pos; p < end; ++p) {
                const bool inBlock = p >= selStart && p < selEnd;
                const bool tab = buffer_[p] == '\t';
                const int width = tab ? (column / tabSize + 1) * tabSize - column : 1;
                const auto ch = tab ? std::uint8_t{' '} : static_cast<std::uint8_t>(buffer_[p]);
                // A tab is drawn as single blanks so that it can be cut off at the left edge when
                // the view is scrolled sideways.
                for (int k = 0; k < width; ++k, ++column)
                    b.moveChar(column - delta.x, ch, inBlock ? marked : normal, 1);
            }
            // A block that runs over the line end marks the rest of the row too.
            if (end < buffer_.size() && end >= selStart && end < selEnd) {
                // The line may end left of the visible part; the marking then starts at the first
                // cell.
                const int x = std::max(column - delta.x, 0);
                b.moveChar(x, ' ', marked, size.x - x);
            }
            pos = nextLine(pos);
        }
        writeLine(0, row, size.x, 1, b);
    }
    // The cursor is relative to the view and may lie outside it after scrolling with the bars,
    // which moves delta but not curPtr.
    cursor = {columnOf(curPtr) - delta.x, lineOf(curPtr) - delta.y};
}

void TEditor::updateScrollBars() {
    // Setting the first bar can broadcast a change while the second still holds its old value.
    // Without this flag handleEvent would copy that old value back into delta.
    tracking_ = true;
    const int lines = lineOf(buffer_.size()) + 1;
    int width = 0;
    // Visits the whole text to find the widest line, since an edit can shorten the one that was
    // widest.
    for (std::size_t p = 0;; p = nextLine(p)) {
        const std::size_t end = lineEnd(p);
        width = std::max(width, columnOf(end));
        if (nextLine(p) >= buffer_.size()) break;  // the last line, or an empty one after it
    }
    // One column more than the widest line, so that the cursor can stand behind its last
    // character: width 100 in a view of 78 gives a maximum of 23.
    if (hScrollBar)
        hScrollBar->setParams(delta.x, 0, std::max(width + 1 - size.x, 0), std::max(size.x / 2, 1),
                              1);
    // 100 lines in 20 rows scroll up to 80; a page is 19 rows, which keeps one line in sight.
    if (vScrollBar)
        vScrollBar->setParams(delta.y, 0, std::max(lines - size.y, 0), std::max(size.y - 1, 1), 1);
    if (indicator) indicator->setValue(cursorLocation(), modified);
    tracking_ = false;
}

void TEditor::trackCursor() {
    const TPoint c = cursorLocation();
    if (c.y < delta.y) delta.y = c.y;
    if (c.y >= delta.y + size.y) delta.y = c.y - size.y + 1;
    if (c.x < delta.x) delta.x = c.x;
    if (c.x >= delta.x + size.x) delta.x = c.x - size.x + 1;
    updateScrollBars();
    drawView();
}

// Every edit ends here. deleteRange alone neither sets modified nor redraws, so its callers have
// to follow it with this call or do the same through insertText.
void TEditor::textChanged() {
    modified = true;
    updateCommands();
    trackCursor();
}

void TEditor::updateCommands() {
    if (state & sfActive) enableCommands(editingCommands);
    else disableCommands(editingCommands);
}

void TEditor::setState(std::uint16_t flag, bool enable) {
    // The base class must store the flag first, because updateCommands reads it from state.
    TView::setState(flag, enable);
    if (flag & (sfActive | sfFocused)) updateCommands();
}

void TEditor::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    // A smaller view could leave the cursor outside it.
    trackCursor();
}

// ---- TEditor: editing ----------------------------------------------------------------------

bool TEditor::setText(std::string text) {
    // A text that is too long is refused before anything changes, so the old one remains.
    if (text.size() > maxBufferSize) return false;
    buffer_ = std::move(text);
    // The old offsets may lie beyond the end of the new text, so they are reset before trackCursor
    // uses them.
    curPtr = selStart = selEnd = selAnchor_ = 0;
    delta = {0, 0};
    modified = false;
    trackCursor();
    return true;
}

// The ends may come in either order and are cut to the text. The anchor goes to the end opposite
// the cursor, so a later Shift movement extends from there. This redraws but does not scroll;
// search calls trackCursor for that.
void TEditor::setSelect(std::size_t from, std::size_t to, bool cursorAtStart) {
    from = std::min(from, buffer_.size());
    to = std::min(to, buffer_.size());
    selStart = std::min(from, to);
    selEnd = std::max(from, to);
    curPtr = cursorAtStart ? selStart : selEnd;
    selAnchor_ = cursorAtStart ? selEnd : selStart;
    drawView();
}

std::string TEditor::selectedText() const {
    if (selStart >= selEnd || selEnd > buffer_.size()) return {};
    return buffer_.substr(selStart, selEnd - selStart);
}

void TEditor::deleteRange(std::size_t from, std::size_t to) {
    from = std::min(from, buffer_.size());
    // An end before the start is raised to it, which makes the range empty.
    to = std::clamp(to, from, buffer_.size());
    buffer_.erase(from, to - from);
    curPtr = from;
    selStart = selEnd = selAnchor_ = from;
}

void TEditor::deleteSelect() {
    if (!hasSelection()) return;
    deleteRange(selStart, selEnd);
    textChanged();
}

// Replaces the selection, if there is one, and leaves the cursor behind the new text. text must
// not point into buffer_, because the old selection is erased before it is inserted.
bool TEditor::insertText(std::string_view text, bool selectText) {
    curPtr = std::min(curPtr, buffer_.size());  // a public field: keep it inside the text
    const std::size_t removed = hasSelection() ? selEnd - selStart : 0;
    // The selection gives its room back: with 2 bytes free and 10 selected, 12 can go in. The
    // check comes before the deletion, so a refusal leaves the selection in place.
    if (buffer_.size() - removed + text.size() > maxBufferSize) {
        TEditorDialogInfo info;
        editorDialog(edOutOfMemory, info);
        return false;
    }
    // deleteRange also puts the cursor where the selection began, which is where the new text
    // belongs.
    if (removed) deleteRange(selStart, selEnd);
    buffer_.insert(curPtr, text);
    const std::size_t start = curPtr;
    curPtr += text.size();
    selStart = selEnd = selAnchor_ = curPtr;
    if (selectText) setSelect(start, curPtr, false);
    textChanged();
    return true;
}

bool TEditor::clipCopy() {
    if (!hasSelection()) return false;
    clipboard = selectedText();
    updateCommands();
    return true;
}

void TEditor::clipCut() {
    // Without a selection clipCopy returns false, and both the text and the clipboard stay as they
    // are.
    if (clipCopy()) deleteSelect();
}

void TEditor::clipPaste() {
    if (!clipboard.empty()) insertText(clipboard, true);
}

void TEditor::moveCursor(std::size_t pos, bool extendSelection) {
    pos = std::min(pos, buffer_.size());
    if (extendSelection) {
        // A new selection starts at the old cursor position: Shift+Right from 5 selects 5 to 6,
        // back to 5 empties it, and a further Shift+Left to 4 anchors at 5 again and selects 4 to
        // 5.
        if (!hasSelection()) selAnchor_ = curPtr;
        selStart = std::min(selAnchor_, pos);
        selEnd = std::max(selAnchor_, pos);
    } else {
        selStart = selEnd = selAnchor_ = pos;
    }
    curPtr = pos;
    trackCursor();
}

// Searches forward from the cursor to the end of the text without wrapping round. A hit is
// selected with the cursor behind it, so the next search goes on after it. An empty search text
// counts as not found, since it would match everywhere.
bool TEditor::search(const std::string& findStr, std::uint16_t options) {
    if (findStr.empty()) return false;
    const bool caseSensitive = options & efCaseSensitive;
    for (std::size_t p = curPtr; p + findStr.size() <= buffer_.size(); ++p) {
        bool match = true;
        for (std::size_t i = 0; i < findStr.size() && match; ++i)
            match = caseSensitive ? buffer_[p + i] == findStr[i]
                                  : upper(buffer_[p + i]) == upper(findStr[i]);
        if (!match) continue;
        // Both neighbours must be outside a word: "art" is skipped in "cart" because of the c. The
        // ends of the text count as boundaries.
        if (options & efWholeWordsOnly) {
            const std::size_t end = p + findStr.size();
            if ((p > 0 && wordChar(buffer_[p - 1])) ||
                (end < buffer_.size() && wordChar(buffer_[end])))
                continue;
        }
        setSelect(p, p + findStr.size(), false);
        trackCursor();
        return true;
    }
    return false;
}

// Carries out lastSearch: one step, or with efReplaceAll the whole rest of the text. insertText
// replaces the hit that search selected and leaves the cursor behind it, so replacing "a" by "aa"
// does not find its own result again.
void TEditor::doSearchReplace() {
    const std::uint16_t options = lastSearch.options;
    bool replacedAny = false;
    do {
        if (!search(lastSearch.findStr, options)) {
            // Running out of hits is the normal end of a replace-all that has changed something;
            // otherwise it is reported.
            if (!((options & efReplaceAll) && (options & efDoReplace) && replacedAny)) {
                TEditorDialogInfo info = lastSearch;
                editorDialog(edSearchFailed, info);
            }
            return;
        }
        if (!(options & efDoReplace)) return;
        std::uint16_t answer = cmYes;
        if (options & efPromptOnReplace) {
            TEditorDialogInfo info = lastSearch;
            // Passes the cursor in screen coordinates, as the dialog does not know this view.
            info.cursor = makeGlobal(cursor);
            answer = editorDialog(edReplacePrompt, info);
        }
        // cmNo takes neither branch: the hit stays, and with efReplaceAll the search goes on
        // behind it.
        if (answer == cmYes) {
            if (!insertText(lastSearch.replaceStr, false)) return;
            replacedAny = true;
        } else if (answer == cmCancel) {
            return;
        }
    } while (options & efReplaceAll);
}

void TEditor::find() {
    // The dialog works on a copy, so cancelling keeps the previous search.
    TEditorDialogInfo info = lastSearch;
    if (editorDialog(edFind, info) == cmCancel) return;
    lastSearch.findStr = info.findStr;
    // Drops the replace flags left by an earlier replace; otherwise a find, or Ctrl+L after it,
    // would change the text.
    lastSearch.options = info.options & ~(efDoReplace | efReplaceAll | efPromptOnReplace);
    doSearchReplace();
}

void TEditor::replace() {
    TEditorDialogInfo info = lastSearch;
    if (editorDialog(edReplace, info) == cmCancel) return;
    lastSearch = info;
    lastSearch.options |= efDoReplace;
    doSearchReplace();
}

// Returns whether the key was used; handleEvent clears the event just in that case, so that others
// can still react to the rest.
bool TEditor::handleKey(std::uint16_t key, bool shifted) {
    if (prefix_ == kbCtrlQ) {  // Ctrl+Q F finds, Ctrl+Q A replaces (with or without Ctrl)
        // Reset first, so one key ends the prefix whatever it is; an unknown letter is swallowed.
        prefix_ = 0;
        const char typed = charOf(key);
        // Turns a control character back into its letter: Ctrl+F is 6, and 6 + '@' (64) is 70,
        // 'F'.
        const char letter =
            upper(typed > 0 && typed < 0x20 ? static_cast<char>(typed + '@') : typed);
        if (letter == 'F') find();
        if (letter == 'A') replace();
        return true;
    }
    const std::size_t start = lineStart(curPtr);
    // Taken afresh from the cursor for every key, so passing through a short line with Up or Down
    // loses the former column.
    const int column = columnOf(curPtr);
    switch (key) {
        case kbCtrlQ: prefix_ = kbCtrlQ; return true;
        case kbLeft: moveCursor(stepBack(curPtr), shifted); return true;
        case kbRight: moveCursor(stepForward(curPtr), shifted); return true;
        case kbUp:
            if (start > 0) moveCursor(posAtColumn(prevLine(curPtr), column), shifted);
            return true;
        case kbDown:
            // On the last line no line end follows, so the cursor stays put.
            if (lineEnd(curPtr) < buffer_.size())
                moveCursor(posAtColumn(nextLine(curPtr), column), shifted);
            return true;
        case kbHome: moveCursor(start, shifted); return true;
        case kbEnd: moveCursor(lineEnd(curPtr), shifted); return true;
        case kbPgUp:
        case kbPgDn: {
            const int line =
                std::max(lineOf(curPtr) + (key == kbPgUp ? -(size.y - 1) : size.y - 1), 0);
            // The view moves by as many lines as the cursor, which keeps its screen row where
            // possible; trackCursor, called by moveCursor, corrects the rest.
            const int shift = line - lineOf(curPtr);
            delta.y = std::max(delta.y + shift, 0);
            moveCursor(posAtColumn(posOfLine(line), column), shifted);
            return true;
        }
        case kbCtrlPgUp:
        case kbCtrlHome: moveCursor(0, shifted); return true;
        case kbCtrlPgDn:
        case kbCtrlEnd: moveCursor(buffer_.size(), shifted); return true;
        case kbIns:
            insertMode = !insertMode;
            // The flag is set while overwriting, so the cursor shape shows the mode.
            setState(sfCursorIns, !insertMode);
            return true;
        case kbCtrlIns: clipCopy(); return true;
        case kbShiftDel: clipCut(); return true;
        case kbShiftIns: clipPaste(); return true;
        case kbCtrlDel: deleteSelect(); return true;
        // New line ends are CR LF, whatever the rest of the text uses.
        case kbEnter: insertText("\r\n", false); return true;
        case kbBack:
            if (hasSelection()) deleteSelect();
            else if (curPtr > 0) {
                deleteRange(stepBack(curPtr), curPtr);
                textChanged();
            }
            return true;
        case kbDel:
            if (hasSelection()) deleteSelect();
            else if (curPtr < buffer_.size()) {
                deleteRange(curPtr, stepForward(curPtr));
                textChanged();
            }
            return true;
        // On the last line this removes the text up to its end but no line end.
        case kbCtrlY:  // deletes the line
            deleteRange(start, nextLine(curPtr));
            textChanged();
            return true;
        case kbCtrlL: doSearchReplace(); return true;
        default: break;
    }
    // The unsigned type keeps characters from 0x80 up above the limit; keys without a character
    // and control codes other than tab are returned unused.
    const auto typed = static_cast<std::uint8_t>(charOf(key));
    if (typed < 0x20 && typed != '\t') return false;
    // Overwriting stops at the line end, where characters are inserted so that the CR LF survives.
    // The length does not change here, so no size check is needed.
    if (!insertMode && !hasSelection() && curPtr < lineEnd(curPtr)) {
        buffer_[curPtr++] = static_cast<char>(typed);
        textChanged();
        return true;
    }
    insertText(std::string(1, static_cast<char>(typed)), false);
    return true;
}

void TEditor::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    switch (event.what) {
        case evMouseDown: {
            if (!mouseInView(event.mouse.where)) return;
            bool extend = false;
            // The first pass sets the cursor and drops the old selection; the following ones
            // extend from there while the button is held. The clamping below keeps positions
            // outside the view or the text usable.
            do {
                const TPoint p = makeLocal(event.mouse.where) + delta;
                const int line = std::clamp(p.y, 0, lineOf(buffer_.size()));
                moveCursor(posAtColumn(posOfLine(line), std::max(p.x, 0)), extend);
                extend = true;
            } while (mouseEvent(event, evMouseMove | evMouseAuto));
            clearEvent(event);
            return;
        }
        case evKeyDown:
            if ((state & sfSelected) &&
                handleKey(event.keyDown.keyCode, (event.keyDown.shift & console::kShiftAny) != 0))
                clearEvent(event);
            return;
        case evCommand:
            if (!(state & sfSelected)) return;
            switch (event.message.command) {
                case cmCut: clipCut(); break;
                case cmCopy: clipCopy(); break;
                case cmPaste: clipPaste(); break;
                case cmClear: deleteSelect(); break;
                case cmFind: find(); break;
                case cmReplace: replace(); break;
                case cmSearchAgain: doSearchReplace(); break;
                default: return;
            }
            clearEvent(event);
            return;
        case evBroadcast:
            // Changes made by updateScrollBars itself are ignored. The last test is needed because
            // a missing bar is null and would otherwise match a null infoPtr.
            if (event.message.command == cmScrollBarChanged && !tracking_ &&
                (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar) &&
                event.message.infoPtr) {
                delta = {hScrollBar ? hScrollBar->value : delta.x,
                         vScrollBar ? vScrollBar->value : delta.y};
                drawView();
            }
            return;
        default: return;
    }
}

// ---- TFileEditor ---------------------------------------------------------------------------

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* h, TScrollBar* v, TIndicator* ind,
                         std::string name)
    : TEditor(bounds, h, v, ind), fileName(std::move(name)) {
    if (!fileName.empty()) {
        // The full path keeps the file the same if the current directory changes later; if it
        // cannot be formed, the name stays as given.
        const std::string full = fexpand(fileName);
        if (!full.empty()) fileName = full;
        // A constructor cannot return a failure, so it is kept for valid(cmValid).
        loadFailed = !loadFile();
    }
}

bool TFileEditor::loadFile() {
    TEditorDialogInfo info;
    info.fileName = fileName;
    dos::File file;
    const dos::Error opened = dos::Open(fileName, dos::Access::Read, file);
    // A missing file is a success with an empty text; other open errors are reported below.
    if (opened == dos::errFileNotFound) return setText({});  // a new file
    std::uint32_t size = 0;
    if (opened != dos::errNone || file.Size(size) != dos::errNone) {
        editorDialog(edReadError, info);
        return false;
    }
    if (size > maxBufferSize) {
        editorDialog(edTooLarge, info);
        return false;
    }
    // Requests room for the largest text rather than the present size, because editing may grow it
    // that far.
    if (!charge_.resize(maxBufferSize)) {
        editorDialog(edOutOfMemory, info);
        return false;
    }
    std::string text(size, '\0');
    std::uint32_t done = 0;
    // A short read counts as an error, so a truncated text is not taken for the whole file. An
    // empty file is not read.
    if (size > 0 && (file.Read(text.data(), size, done) != dos::errNone || done != size)) {
        editorDialog(edReadError, info);
        return false;
    }
    return setText(std::move(text));
}

namespace {

// Whether a text of `size` bytes fits in place of the file's present text: creating the file
// cuts it at once, so a save that ran out of room would lose the old text as well. Space is
// counted in the removable drives' 512-byte clusters; the old file's clusters come back.
bool fitsOnDisk(const std::string& fileName, std::uint32_t size) {
    constexpr std::int64_t kCluster = 512;
    // Rounds up: 1 and 512 bytes take one cluster, 513 take two.
    const auto clusters = [](std::int64_t bytes) { return (bytes + kCluster - 1) / kCluster; };
    const std::int32_t free = dos::DiskFreeAt(fileName);
    if (free < 0) return true;  // the drive cannot tell: the write itself will
    // Stays 0 if the old file is missing or its size cannot be read, so no room is counted on from
    // it.
    std::uint32_t oldSize = 0;
    dos::File old;
    if (dos::Open(fileName, dos::Access::Read, old) == dos::errNone &&
        (old.Size(oldSize) != dos::errNone || old.Close() != dos::errNone))
        oldSize = 0;
    // 1000 bytes need 2 clusters; if the old file had 600 bytes, its 2 come back and the text fits
    // even on a full disk.
    return clusters(size) <= free / kCluster + clusters(oldSize);
}

}  // namespace

bool TFileEditor::saveFile() {
    TEditorDialogInfo info;
    info.fileName = fileName;
    const auto size = static_cast<std::uint32_t>(buffer_.size());
    // Must come before dos::Create, which empties the old file.
    if (!fitsOnDisk(fileName, size)) {
        editorDialog(edWriteError, info);
        return false;
    }
    dos::File file;
    if (dos::Create(fileName, file) != dos::errNone) {
        editorDialog(edCreateError, info);
        return false;
    }
    std::uint32_t done = 0;
    // A full disk can show up as fewer bytes written without an error code, hence the comparison.
    // A failed close counts as a failed save as well.
    if ((size > 0 && (file.Write(buffer_.data(), size, done) != dos::errNone || done != size)) ||
        file.Close() != dos::errNone) {
        editorDialog(edWriteError, info);
        return false;
    }
    // Cleared only after success, so closing after a failed save asks again. updateScrollBars then
    // passes the new state to the indicator.
    modified = false;
    updateScrollBars();
    return true;
}

bool TFileEditor::saveAs() {
    TEditorDialogInfo info;
    info.fileName = fileName;
    if (editorDialog(edSaveAs, info) == cmCancel || info.fileName.empty()) return false;
    fileName = info.fileName;
    if (owner) owner->drawView();  // the title shows the new name
    return saveFile();
}

bool TFileEditor::save() { return fileName.empty() ? saveAs() : saveFile(); }

bool TFileEditor::valid(std::uint16_t command) {
    // Answers whether the constructor could load the file.
    if (command == cmValid) return !loadFailed;
    if ((command == cmClose || command == cmQuit) && modified) {
        TEditorDialogInfo info;
        info.fileName = fileName;
        // Yes allows closing only if the save succeeds. No clears modified, so a second check on
        // the way out does not ask again. Other answers keep the window open.
        switch (editorDialog(fileName.empty() ? edSaveUntitled : edSaveModify, info)) {
            case cmYes: return save();
            case cmNo: modified = false; return true;
            default: return false;
        }
    }
    return true;
}

void TFileEditor::updateCommands() {
    TEditor::updateCommands();
    const TCommandSet fileCommands{cmSave, cmSaveAs};
    if (state & sfActive) enableCommands(fileCommands);
    else disableCommands(fileCommands);
}

void TFileEditor::handleEvent(TEvent& event) {
    TEditor::handleEvent(event);
    // The base class clears the editing commands it has handled, so just the remaining ones get
    // this far.
    if (event.what != evCommand || !(state & sfSelected)) return;
    if (event.message.command == cmSave) save();
    else if (event.message.command == cmSaveAs) saveAs();
    else return;
    clearEvent(event);
}

// ---- TEditWindow ---------------------------------------------------------------------------

TEditWindow::TEditWindow(const TRect& bounds, std::string fileName, std::int16_t number)
    : TWindow(bounds, {}, number) {
    options |= ofTileable;
    // The bars and the indicator lie on the window's frame and are created before the editor,
    // whose constructor already sets their values.
    TScrollBar* h = insert(std::make_unique<TScrollBar>(TRect(18, size.y - 1, size.x - 2, size.y)));
    TScrollBar* v = insert(std::make_unique<TScrollBar>(TRect(size.x - 1, 1, size.x, size.y - 1)));
    TIndicator* ind = insert(std::make_unique<TIndicator>(TRect(2, size.y - 1, 16, size.y)));
    TRect inner = getExtent();
    inner.grow(-1, -1);
    editor = insert(std::make_unique<TFileEditor>(inner, h, v, ind, std::move(fileName)));
}

const std::string& TEditWindow::getTitle(int) const {
    // The title is returned by reference, so the string has to live in a member; the next call
    // overwrites it.
    shownTitle_ = editor->fileName.empty() ? std::string("Untitled") : editor->fileName;
    return shownTitle_;
}

}  // namespace tv
