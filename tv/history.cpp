/*
 * Stores earlier inputs by id and lets the user pick one from a drop-down list. historyAdd fills
 * the store; THistory::dropDown copies an id's entries, newest first, into a THistoryWindow and
 * runs it through the owner's execView. If that ends with cmOK, the focused entry goes into the
 * linked input line.
 */
#include "tv/history.h"

#include <algorithm>
#include <map>

#include "tv/controls.h"
#include "tv/group.h"
#include "tv/lists.h"
#include "tv/scroll.h"
#include "tv/window.h"

namespace tv {
namespace {

constexpr std::size_t maxEntries = 10;

// Indexing the map creates an empty list for an unknown id, so historyOf has a valid reference to
// return even before the first entry.
std::map<std::uint8_t, std::vector<std::string>>& histories() {
    static std::map<std::uint8_t, std::vector<std::string>> lists;
    return lists;
}

// The dropped-down list: a small window that ends with cmOK (an entry chosen) or cmCancel.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, std::vector<std::string> entries)
        : TWindow(bounds, {}, wnNoNumber) {
        flags = wfClose;
        palette = wpCyanWindow;
        TScrollBar* bar = standardScrollBar(true, false);
        TRect inside = getExtent();
        // One cell on each side is left for the frame and the scroll bar.
        inside.grow(-1, -1);
        list = insert(std::make_unique<THistoryList>(inside, bar));
        list->newList(std::move(entries));
    }
    void handleEvent(TEvent& event) override {
        // The list gets the event first. It takes the arrow keys and turns Space or a double click
        // into cmListItemSelected, but leaves Enter and Esc to the code below.
        TWindow::handleEvent(event);
        if (event.what == evKeyDown &&
            (event.keyDown.keyCode == kbEsc || event.keyDown.keyCode == kbEnter)) {
            endModal(event.keyDown.keyCode == kbEsc ? cmCancel : cmOK);
            clearEvent(event);
        } else if (event.what == evBroadcast && event.message.command == cmListItemSelected) {
            endModal(cmOK);
            clearEvent(event);
        } else if (event.what == evCommand && event.message.command == cmCancel) {
            endModal(cmCancel);
            clearEvent(event);
        } else if (event.what == evMouseDown && !mouseInView(event.mouse.where)) {
            endModal(cmCancel);
            clearEvent(event);
        }
    }
    struct THistoryList : TListBox {
        THistoryList(const TRect& bounds, TScrollBar* bar) : TListBox(bounds, 1, bar) {}
        TPalette getPalette() const override { return {"\x06\x06\x07\x06\x06", 5}; }
    };
    THistoryList* list;
};

}  // namespace

void historyAdd(std::uint8_t id, const std::string& text) {
    if (text.empty()) return;
    auto& list = histories()[id];
    // Removing an equal entry first means that repeating one in a full list pushes nothing out: A,
    // B, C plus A becomes B, C, A.
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
    list.push_back(text);
    if (list.size() > maxEntries) list.erase(list.begin());
}

const std::vector<std::string>& historyOf(std::uint8_t id) { return histories()[id]; }

THistory::THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId)
    : TView(bounds), link(link), historyId(historyId) {
    // In the post-process phase Down arrives here only if the focused input line has not used it.
    options |= ofPostProcess;
    eventMask |= evBroadcast;
}

TPalette THistory::getPalette() const { return {"\x17\x18", 2}; }

void THistory::draw() {
    TDrawBuffer b;
    b.moveChar(0, 0xDE, getColor(2), 1);
    b.moveChar(1, 0x19, getColor(1), 1);
    b.moveChar(2, 0xDD, getColor(2), 1);
    writeLine(0, 0, size.x, size.y, b);
}

void THistory::dropDown() {
    if (!link || !owner) return;
    link->focus();
    std::vector<std::string> entries(historyOf(historyId).rbegin(), historyOf(historyId).rend());
    if (entries.empty()) return;
    // Below the input line and as wide as it and the icon, inside the owner.
    TRect r(link->origin.x - 1, link->origin.y + 1, origin.x + size.x,
            link->origin.y + 3 + static_cast<int>(std::min<std::size_t>(entries.size(), 7)));
    r.intersect(owner->getExtent());
    if (r.height() < 3 || r.width() < 8) return;
    THistoryWindow window(r, std::move(entries));
    // The window is still alive after execView, so the list can be asked for its focused entry.
    if (owner->execView(&window) == cmOK && window.list->range > 0)
        link->setDataValue(window.list->items()[window.list->focused]);
    link->drawView();
}

void THistory::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if ((event.what == evMouseDown && mouseInView(event.mouse.where)) ||
        (event.what == evKeyDown && event.keyDown.keyCode == kbDown && link &&
         (link->state & sfFocused))) {
        // Cleared before the modal loop starts, so the click or key is already used up when
        // dropDown returns.
        clearEvent(event);
        dropDown();
    }
}

}  // namespace tv
