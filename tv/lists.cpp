/*
 * Shows a scrollable list in one or more columns and moves a focused item through it by mouse,
 * keys or scroll bar. These inputs end in focusItemNum, which clamps the number, and focusItem,
 * which scrolls and updates the bar. draw and itemAt share one layout, with items running down
 * each column before the next begins. TListBox supplies the texts from a vector of strings and
 * must keep range equal to its size.
 */
#include "tv/lists.h"

#include <algorithm>

#include "tv/group.h"

namespace tv {
namespace {

// List palette entries.
enum { lActive = 1, lInactive = 2, lFocused = 3, lSelected = 4, lDivider = 5 };

}  // namespace

TListViewer::TListViewer(const TRect& bounds, int numCols, TScrollBar* h, TScrollBar* v)
    : TView(bounds), numCols(std::max(numCols, 1)), hScrollBar(h), vScrollBar(v) {
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast;
    syncScrollBars();
}

TPalette TListViewer::getPalette() const { return {"\x1B\x1B\x1C\x1D\x1E", 5}; }

std::string TListViewer::getText(int, int) const { return {}; }

// The bar's value is the focused item, not the top one. With 10 rows, 2 columns and 50 items it
// runs from 0 to 49 and pages by 19.
void TListViewer::syncScrollBars() {
    const int page = std::max(size.y * numCols, 1);
    if (vScrollBar) vScrollBar->setParams(focused, 0, std::max(range - 1, 0), page - 1, 1);
    if (hScrollBar) hScrollBar->setParams(0, 0, 0, 1, 1);
}

// A negative count becomes 0, and a focus or top item beyond the new range returns to the start.
void TListViewer::setRange(int r) {
    range = std::max(r, 0);
    if (focused >= range) focused = 0;
    if (topItem >= range) topItem = 0;
    syncScrollBars();
    drawView();
}

// Does not check the item; focusItemNum does that. One column scrolls just far enough: with 10
// rows, item 12 puts item 3 on top. Several columns scroll by whole columns: with 2 of 10 rows,
// item 23 gives 23 - 3 - 10 = 10, so 10 to 29 are shown.
void TListViewer::focusItem(int item) {
    focused = item;
    const int rows = std::max(size.y, 1);
    const int page = rows * numCols;
    if (item < topItem) {
        topItem = numCols == 1 ? item : item - item % rows;
    } else if (item >= topItem + page) {
        topItem = numCols == 1 ? item - rows + 1 : item - item % rows - rows * (numCols - 1);
    }
    topItem = std::max(topItem, 0);
    // focused is already set here, so when the bar reports its change, handleEvent finds both
    // equal and the exchange stops.
    if (vScrollBar && vScrollBar->value != item) vScrollBar->setValue(item);
    drawView();
}

void TListViewer::focusItemNum(int item) {
    if (range <= 0) return;
    focusItem(std::clamp(item, 0, range - 1));
}

// The message carries the list and not the item number, so the receiver reads focused; the item
// must be focused before this call.
void TListViewer::selectItem(int) { message(owner, evBroadcast, cmListItemSelected, this); }

void TListViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    // The page size follows from the view's height, so the bar needs new parameters after a
    // resize.
    syncScrollBars();
}

void TListViewer::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    if (flag & (sfSelected | sfActive | sfVisible)) drawView();
}

void TListViewer::draw() {
    // Both flags are needed: a selected list in an inactive window is drawn as inactive.
    const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    const std::uint8_t normal = getColor(active ? lActive : lInactive);
    const std::uint8_t focusedColor = getColor(lFocused);
    const std::uint8_t selectedColor = getColor(lSelected);
    const std::uint8_t dividerColor = getColor(lDivider);
    // In a view 30 wide with 2 columns this is 16: text from x + 1 with up to 14 characters, and
    // the divider in the last cell. The last column's divider falls outside the view.
    const int colWidth = size.x / numCols + 1;
    for (int row = 0; row < size.y; ++row) {
        TDrawBuffer b;
        for (int col = 0; col < numCols; ++col) {
            // With 10 rows and topItem 0, row 3 of the second column shows item 13.
            const int item = col * size.y + row + topItem;
            const int x = col * colWidth;
            std::uint8_t color = normal;
            if (active && item == focused && range > 0) color = focusedColor;
            else if (item < range && isSelected(item)) color = selectedColor;
            b.moveChar(x, ' ', color, colWidth);
            if (item < range) {
                std::string text = getText(item, colWidth + 1);
                if (static_cast<int>(text.size()) > colWidth - 2)
                    text.resize(std::max(colWidth - 2, 0));
                b.moveStr(x + 1, text, 0);
            }
            if (numCols > 1) b.moveChar(x + colWidth - 1, 0xB3, dividerColor, 1);
        }
        writeLine(0, row, size.x, 1, b);
    }
    // The cursor sits on the first character of the focused item: 13 items below the top, with 10
    // rows and columns of 16, that is (17,3).
    if (active && focused >= topItem && range > 0) {
        const int rel = focused - topItem;
        cursor = {(rel / std::max(size.y, 1)) * colWidth + 1, rel % std::max(size.y, 1)};
    }
}

// Reverses the layout of draw: (17,3) there leads back to item 13. Gives -1 outside the view and
// on blank cells after the last item.
int TListViewer::itemAt(TPoint local) const {
    if (!getExtent().contains(local)) return -1;
    const int colWidth = size.x / numCols + 1;
    const int item = topItem + (local.x / colWidth) * size.y + local.y;
    return item < range ? item : -1;
}

void TListViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        if (!mouseInView(event.mouse.where)) return;
        if (event.mouse.doubleClick) {
            const int item = itemAt(makeLocal(event.mouse.where));
            if (item >= 0) {
                // Focused first, because whoever receives the selection looks at focused.
                focusItemNum(item);
                selectItem(item);
            }
            clearEvent(event);
            return;
        }
        // Following the mouse while the button is held, scrolling at the edges.
        do {
            const TPoint local = makeLocal(event.mouse.where);
            int item = itemAt(local);
            // Above or below the view the focus moves one item per mouse event, and evMouseAuto
            // keeps it going while the mouse rests. Beyond the left or right edge it stays put.
            if (item < 0 && local.y < 0) item = focused - 1;
            else if (item < 0 && local.y >= size.y) item = focused + 1;
            if (item >= 0) focusItemNum(item);
        } while (mouseEvent(event, evMouseMove | evMouseAuto));
        clearEvent(event);
        return;
    }
    if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbSpace && range > 0) {
            selectItem(focused);
            clearEvent(event);
            return;
        }
        const int rows = std::max(size.y, 1);
        int target = focused;
        switch (event.keyDown.keyCode) {
            case kbUp: target = focused - 1; break;
            case kbDown: target = focused + 1; break;
            case kbRight:
                // A single column has no use for the sideways keys and leaves them uncleared for
                // other views, as the default case does with unknown keys.
                if (numCols == 1) return;
                target = focused + rows;
                break;
            case kbLeft:
                if (numCols == 1) return;
                target = focused - rows;
                break;
            case kbPgDn: target = focused + rows * numCols; break;
            case kbPgUp: target = focused - rows * numCols; break;
            // Home and End stay on the visible page; Ctrl-PgUp and Ctrl-PgDn reach the ends of the
            // list.
            case kbHome: target = topItem; break;
            case kbEnd: target = topItem + rows * numCols - 1; break;
            case kbCtrlPgDn: target = range - 1; break;
            case kbCtrlPgUp: target = 0; break;
            default: return;
        }
        // Targets may lie outside the list: PgUp from item 3 with 10 rows asks for -7 and gets 0.
        // An empty list ignores the move, but the key still counts as used.
        focusItemNum(target);
        clearEvent(event);
        return;
    }
    // Other scroll bars in the same group send this broadcast too, so the sender is compared with
    // the list's own bar.
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged && vScrollBar &&
        event.message.infoPtr == vScrollBar) {
        if (vScrollBar->value != focused) focusItemNum(vScrollBar->value);
    }
}

// ---- TListBox ------------------------------------------------------------------------------

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar)
    : TListViewer(bounds, numCols, nullptr, vScrollBar) {}

// The items are stored before setRange, since that redraws at once and getText reads them.
void TListBox::newList(std::vector<std::string> items) {
    items_ = std::move(items);
    focused = 0;
    topItem = 0;
    setRange(static_cast<int>(items_.size()));
    if (range > 0) focusItem(0);
    drawView();
}

// An item out of range gives an empty text, and a negative maxLength counts as 0.
std::string TListBox::getText(int item, int maxLength) const {
    if (item < 0 || item >= static_cast<int>(items_.size())) return {};
    return items_[item].substr(0, static_cast<std::size_t>(std::max(maxLength, 0)));
}

}  // namespace tv
