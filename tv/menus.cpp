/*
 * Turns keys and mouse clicks on the menu bar, its boxes and the status line into commands.
 * TMenuBar::handleEvent calls run, which makes the bar modal; execute then loops over events, and
 * openSubMenu runs each box as a nested modal view with the same loop. A chosen command comes back
 * as the return value of execute, while exitStep_ tells the menu above how a box was left.
 * TStatusLine works apart from this: update picks the items for a help context, and handleEvent
 * rewrites the event as a command.
 */
#include "tv/menus.h"

#include <algorithm>
#include <cctype>

#include "tv/application.h"

namespace tv {
namespace {

// Menu palette entries.
enum { mNormal = 1, mDisabled = 2, mHot = 3, mSelected = 4, mSelDisabled = 5, mSelHot = 6 };

int keyTextWidth(const TMenu& menu) {
    int w = 0;
    for (const auto& item : menu.items) w = std::max(w, static_cast<int>(item.keyText.size()));
    return w;
}

}  // namespace

TMenuItem menuItem(std::string name, std::string keyText, std::uint16_t keyCode,
                   std::uint16_t command, std::uint16_t helpCtx) {
    TMenuItem item;
    item.name = std::move(name);
    item.keyText = std::move(keyText);
    item.keyCode = keyCode;
    item.command = command;
    item.helpCtx = helpCtx;
    return item;
}

// The item's command stays 0, which itemEnabled accepts because a sub-menu is set. Copies of the
// item, and a box opened on it, share the same TMenu.
TMenuItem subMenu(std::string name, std::uint16_t helpCtx, std::vector<TMenuItem> items) {
    TMenuItem item;
    item.name = std::move(name);
    item.helpCtx = helpCtx;
    item.subMenu = std::make_shared<TMenu>();
    item.subMenu->items = std::move(items);
    return item;
}

// ---- TMenuView -----------------------------------------------------------------------------

TMenuView::TMenuView(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent)
    : TView(bounds), menu_(std::move(menu)), parentMenu_(parent) {
    eventMask |= evBroadcast;
}

TPalette TMenuView::getPalette() const { return {"\x02\x03\x04\x05\x06\x07", 6}; }

// An item with neither a sub-menu nor a command counts as disabled.
bool TMenuView::itemEnabled(const TMenuItem& item) const {
    return item.subMenu || (item.command != 0 && commandEnabled(item.command));
}

std::uint16_t TMenuView::getHelpCtx() const {
    if (current_ >= 0 && current_ < static_cast<int>(menu_->items.size()))
        return menu_->items[current_].helpCtx;
    return helpCtx;
}

int TMenuView::itemAt(TPoint local) const {
    for (std::size_t i = 0; i < menu_->items.size(); ++i)
        if (itemRect(i).contains(local)) return static_cast<int>(i);
    return -1;
}

int TMenuView::hotKeyItem(char letter) const {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (!up) return -1;
    for (std::size_t i = 0; i < menu_->items.size(); ++i)
        if (hotKey(menu_->items[i].name) == up) return static_cast<int>(i);
    return -1;
}

// Walks the menu tree with a stack: the items of one menu are checked before the contents of its
// sub-menus, and the sub-menu pushed last is searched first. A match is returned even when its
// command is disabled, so callers test commandEnabled themselves.
std::uint16_t TMenuView::keyShortcut(std::uint16_t keyCode) const {
    std::vector<const TMenu*> todo{menu_.get()};
    while (!todo.empty()) {
        const TMenu* m = todo.back();
        todo.pop_back();
        for (const auto& item : m->items) {
            if (item.subMenu) todo.push_back(item.subMenu.get());
            else if (item.keyCode != kbNoKey && item.keyCode == keyCode) return item.command;
        }
    }
    return 0;
}

void TMenuView::moveCurrent(int step) {
    const int n = static_cast<int>(menu_->items.size());
    if (n == 0) return;
    // The added n keeps the result in range when stepping back: with n = 5, current_ = 0 and step
    // -1, -1 % 5 is -1, and (-1 + 5) % 5 gives 4, the last item. With nothing highlighted the
    // first item is taken, whatever the step.
    current_ = ((current_ < 0 ? 0 : current_ + step) % n + n) % n;
    drawView();
}

void TMenuView::drawItem(TDrawBuffer& b, int x, const TMenuItem& item, bool selected, int width) {
    const bool enabled = itemEnabled(item);
    const std::uint8_t color =
        getColor(selected ? (enabled ? mSelected : mSelDisabled) : (enabled ? mNormal : mDisabled));
    const std::uint8_t hot = enabled ? getColor(selected ? mSelHot : mHot) : color;
    b.moveChar(x, ' ', color, width);
    b.moveCStr(x + 1, item.name, color, hot);
    // The key text ends one cell before the right edge: with x = 1, width 20 and 6 characters it
    // takes columns 14 to 19 and leaves 20 blank.
    if (!item.keyText.empty())
        b.moveStr(x + width - 1 - static_cast<int>(item.keyText.size()), item.keyText, color);
}

std::uint16_t TMenuView::openSubMenu(int index) {
    TMenuItem& item = menu_->items[index];
    TGroup* host =
        TApplication::application ? static_cast<TGroup*>(TApplication::application) : owner;
    if (!host || !item.subMenu) return 0;
    const TRect r = itemRect(index);
    // A bar's box opens in the row under its title, a nested box at the last column of its parent
    // item. The point goes through global coordinates because host need not be this menu's owner.
    const TPoint below = horizontal() ? makeGlobal({r.a.x, r.b.y}) : makeGlobal({r.b.x - 1, r.a.y});
    const TRect limits = host->getExtent();
    TMenuBox box(TMenuBox::boundsFor(*item.subMenu, host->makeLocal(below), limits), item.subMenu,
                 this);
    const std::uint16_t command = host->execView(&box);
    exitStep_ = box.exitStep_;
    return command;
}

std::uint16_t TMenuView::execute() {
    const int n = static_cast<int>(menu_->items.size());
    if (n == 0) return 0;
    // Boxes, and a bar started by cmMenu, come here with -1; a default past the end is cut to the
    // last item.
    if (current_ < 0) current_ = static_cast<int>(std::min<std::size_t>(menu_->defaultItem, n - 1));
    bool open = openOnStart_;
    for (;;) {
        drawView();
        if (horizontal() && open) {
            // openSubMenu returns without touching exitStep_ when the title has no sub-menu, so a
            // -1 or 1 left from the box before would move the highlight past this title.
            exitStep_ = 0;
            const std::uint16_t command = openSubMenu(current_);
            if (command) return command;
            if (exitStep_ == closeAll) return 0;
            if (exitStep_ != 0) moveCurrent(exitStep_);
            else open = false;  // Esc in the box: the bar stays highlighted
            continue;
        }
        TEvent event;
        getEvent(event);
        Step step;
        if (event.what == evKeyDown) step = keyStep(event.keyDown.keyCode, open);
        else if (event.what & (evMouseDown | evMouseUp)) step = mouseStep(event, open);
        if (step.done) return step.command;
    }
}

// On the bar this only sets open, and the loop in execute then runs the box. In a box a sub-menu
// runs at once, and a command from it ends this box too, so it climbs level by level to the bar. A
// disabled item is just highlighted.
TMenuView::Step TMenuView::choose(int index, bool& open) {
    current_ = index;
    const TMenuItem& item = menu_->items[index];
    if (horizontal()) {
        open = true;
    } else if (item.subMenu) {
        if (const std::uint16_t command = openSubMenu(index)) return {true, command};
    } else if (itemEnabled(item)) {
        return {true, item.command};
    }
    return {};
}

TMenuView::Step TMenuView::keyStep(std::uint16_t key, bool& open) {
    const int n = static_cast<int>(menu_->items.size());
    switch (key) {
        case kbEsc: return {true, 0};
        case kbLeft:
        case kbRight:
            if (horizontal()) {
                moveCurrent(key == kbLeft ? -1 : 1);
            } else if (parentMenu_ && parentMenu_->horizontal()) {
                exitStep_ = key == kbLeft ? -1 : 1;  // the bar opens the neighbour
                return {true, 0};
            }
            // Left and Right do nothing in a box that was opened from another box.
            return {};
        case kbUp:
        case kbDown:
            if (horizontal()) open = key == kbDown;
            else moveCurrent(key == kbUp ? -1 : 1);
            return {};
        case kbHome: current_ = 0; return {};
        case kbEnd: current_ = n - 1; return {};
        case kbEnter: return choose(current_, open);
        default: break;
    }
    const char letter = altLetter(key) ? altLetter(key) : charOf(key);
    if (const int hot = hotKeyItem(letter); hot >= 0) return choose(hot, open);
    // An item's key works while the menu is open too.
    const TMenuView* root = this;
    while (root->parentMenu_) root = root->parentMenu_;
    const std::uint16_t command = root->keyShortcut(key);
    if (command && commandEnabled(command)) return {true, command};
    return {};
}

TMenuView::Step TMenuView::mouseStep(const TEvent& event, bool& open) {
    if (!mouseInView(event.mouse.where)) {
        // Pressing a title opens its box while the button is still down; the release then falls on
        // the bar, outside the box, and must not close it.
        if (event.what == evMouseUp) return {};
        // A click outside a box goes back to the bar (which may open another title); a
        // click anywhere else closes the whole menu.
        if (parentMenu_ && parentMenu_->mouseInView(event.mouse.where)) putEvent(event);
        else exitStep_ = closeAll;
        // A click that was put back is read by the parent's loop once this box has ended.
        return {true, 0};
    }
    const int index = itemAt(makeLocal(event.mouse.where));
    if (index < 0) return {};
    current_ = index;
    // The bar opens a title when pressed; a box chooses an item when released over it.
    if (horizontal() ? event.what == evMouseDown : event.what == evMouseUp)
        return choose(index, open);
    return {};
}

// ---- TMenuBar ------------------------------------------------------------------------------

TMenuBar::TMenuBar(const TRect& bounds, std::vector<TMenuItem> menus)
    : TMenuView(bounds, std::make_shared<TMenu>(), nullptr) {
    menu_->items = std::move(menus);
    growMode = gfGrowHiX;
    // The bar gets keys before the focused view does, which its shortcuts and Alt+letter keys rely
    // on.
    options |= ofPreProcess;
}

// Titles stand side by side from column 1 with a blank on both sides. Two titles that show as 4
// cells take columns 1..6 and 7..12; the rectangle's right edge is exclusive.
TRect TMenuBar::itemRect(std::size_t index) const {
    int x = 1;
    for (std::size_t i = 0; i < index; ++i) x += cstrLen(menu_->items[i].name) + 2;
    return {x, 0, x + cstrLen(menu_->items[index].name) + 2, 1};
}

void TMenuBar::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(mNormal), size.x);
    for (std::size_t i = 0; i < menu_->items.size(); ++i) {
        const TRect r = itemRect(i);
        if (r.b.x > size.x) break;
        drawItem(b, r.a.x, menu_->items[i], static_cast<int>(i) == current_, r.width());
    }
    writeLine(0, 0, size.x, 1, b);
}

// An index of -1 lets execute start from the default title. Both fields are reset afterwards, so
// the highlight goes away and getHelpCtx gives the bar's own context again.
void TMenuBar::run(int index, bool open) {
    current_ = index;
    openOnStart_ = open;
    const std::uint16_t command = owner ? owner->execView(this) : 0;
    current_ = -1;
    openOnStart_ = false;
    drawView();
    // The command is queued rather than handled here, so views receive it as an ordinary event
    // after the menu has closed.
    if (command && commandEnabled(command)) putEvent(TEvent::command(command));
}

void TMenuBar::handleEvent(TEvent& event) {
    switch (event.what) {
        case evMouseDown:
            if (mouseInView(event.mouse.where)) {
                const int index = itemAt(makeLocal(event.mouse.where));
                clearEvent(event);
                if (index >= 0) run(index, true);
            }
            break;
        case evKeyDown: {
            const char letter = altLetter(event.keyDown.keyCode);
            if (letter) {
                const int index = hotKeyItem(letter);
                if (index >= 0) {
                    clearEvent(event);
                    run(index, true);
                    break;
                }
            }
            // A key whose command is disabled is not cleared, so other views can still use it.
            const std::uint16_t command = keyShortcut(event.keyDown.keyCode);
            if (command && commandEnabled(command)) {
                clearEvent(event);
                putEvent(TEvent::command(command));
            }
            break;
        }
        case evCommand:
            if (event.message.command == cmMenu) {
                clearEvent(event);
                run(-1, false);
            }
            break;
        case evBroadcast:
            if (event.message.command == cmCommandSetChanged) drawView();
            break;
        default: break;
    }
}

// ---- TMenuBox ------------------------------------------------------------------------------

TMenuBox::TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent)
    : TMenuView(bounds, std::move(menu), parent) {
    state |= sfShadow;
}

// The 4 is two frame cells plus a blank on each side of the text; a key column adds a gap of 3.
// Names up to 10 cells and key texts up to 6 give 10 + 6 + 3 + 4 = 23 columns, and five items need
// 7 rows.
TRect TMenuBox::boundsFor(const TMenu& menu, TPoint where, const TRect& limits) {
    int nameWidth = 0;
    for (const auto& item : menu.items) nameWidth = std::max(nameWidth, cstrLen(item.name));
    const int keyWidth = keyTextWidth(menu);
    const int w = std::min(nameWidth + (keyWidth ? keyWidth + 3 : 0) + 4, limits.width());
    const int h = std::min(static_cast<int>(menu.items.size()) + 2, limits.height());
    TPoint a = where;
    // Shifts the box back inside: at x = 70 in an 80-column area, a box 23 wide moves to 57. The
    // size had to be cut to limits first, as std::clamp needs a lower bound not above the upper
    // one.
    a.x = std::clamp(a.x, limits.a.x, limits.b.x - w);
    a.y = std::clamp(a.y, limits.a.y, limits.b.y - h);
    return {a, a + TPoint{w, h}};
}

TRect TMenuBox::itemRect(std::size_t index) const {
    const int y = static_cast<int>(index) + 1;
    return {1, y, size.x - 1, y + 1};
}

void TMenuBox::draw() {
    const std::uint8_t color = getColor(mNormal);
    TDrawBuffer b;
    auto edge = [&](int y, std::uint8_t left, std::uint8_t right) {
        b.moveChar(0, 0xC4, color, size.x);
        b.putChar(0, left);
        b.putChar(size.x - 1, right);
        writeLine(0, y, size.x, 1, b);
    };
    edge(0, 0xDA, 0xBF);
    for (std::size_t i = 0; i < menu_->items.size() && static_cast<int>(i) + 2 < size.y; ++i) {
        b.moveChar(0, 0xB3, color, 1);
        b.moveChar(size.x - 1, 0xB3, color, 1);
        drawItem(b, 1, menu_->items[i], static_cast<int>(i) == current_, size.x - 2);
        writeLine(0, static_cast<int>(i) + 1, size.x, 1, b);
    }
    edge(size.y - 1, 0xC0, 0xD9);
}

// ---- TStatusLine ---------------------------------------------------------------------------

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs)
    : TView(bounds), defs_(std::move(defs)) {
    options |= ofPreProcess;
    eventMask |= evBroadcast;
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

TPalette TStatusLine::getPalette() const { return {"\x02\x03\x04\x05\x06\x07", 6}; }

// Must run before the line can show items or react to their keys, since items_ is null until then.
void TStatusLine::update() {
    TView* top = TApplication::application ? TApplication::application->topView() : nullptr;
    const std::uint16_t context = top ? top->getHelpCtx() : helpCtx;
    if (context == shownContext_) return;
    shownContext_ = context;
    items_ = nullptr;
    // The first range that fits wins, so a narrow range must stand before a wider one containing
    // it. Without a match the line stays blank. items_ points into defs_, which must therefore not
    // change while it is in use.
    for (const auto& def : defs_)
        if (context >= def.min && context <= def.max) {
            items_ = &def.items;
            break;
        }
    drawView();
}

std::vector<TStatusLine::Placed> TStatusLine::layout() const {
    std::vector<const TStatusItem*> shown;
    int width = 0;
    if (items_)
        for (const auto& item : *items_) {
            shown.push_back(&item);
            width += cstrLen(item.text) + 2;
        }
    const auto enabled = [this](const TStatusItem* item) {
        return item->command == 0 || commandEnabled(item->command);
    };
    // With 20 columns and items 10, 12 and 8 wide the total is 30. If the middle one is disabled,
    // dropping it leaves 18 and the loop ends; if none is, 8 and then 12 go, leaving 10.
    while (width > size.x) {
        auto dropped = std::find_if(shown.rbegin(), shown.rend(),
                                    [&](const TStatusItem* item) { return !enabled(item); });
        if (dropped == shown.rend()) dropped = shown.rbegin();
        width -= cstrLen((*dropped)->text) + 2;
        // base() of a reverse iterator refers to the element after it in forward order; std::next
        // makes up for that, so the item found is the one erased.
        shown.erase(std::next(dropped).base());
    }
    std::vector<Placed> placed;
    int x = 0;
    for (const TStatusItem* item : shown) {
        const int itemWidth = cstrLen(item->text) + 2;
        placed.push_back({item, x, itemWidth});
        x += itemWidth;
    }
    return placed;
}

void TStatusLine::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(mNormal), size.x);
    for (const Placed& placed : layout()) {
        const TStatusItem& item = *placed.item;
        const bool enabled = item.command == 0 || commandEnabled(item.command);
        const std::uint8_t color = getColor(enabled ? mNormal : mDisabled);
        b.moveChar(placed.x, ' ', color, placed.width);
        b.moveCStr(placed.x + 1, item.text, color, enabled ? getColor(mHot) : color);
    }
    writeLine(0, 0, size.x, 1, b);
}

const TStatusItem* TStatusLine::itemAt(int x) const {
    for (const Placed& placed : layout())
        if (x >= placed.x && x < placed.x + placed.width) return placed.item;
    return nullptr;
}

void TStatusLine::handleEvent(TEvent& event) {
    const TStatusItem* hit = nullptr;
    if (event.what == evKeyDown && items_) {
        // Searches items_ and not layout(), which may have dropped the item. When two items share
        // a key, the later one counts.
        for (const auto& item : *items_)
            if (item.keyCode != kbNoKey && item.keyCode == event.keyDown.keyCode) hit = &item;
    } else if (event.what == evMouseDown && mouseInView(event.mouse.where)) {
        hit = itemAt(makeLocal(event.mouse.where).x);
        if (!hit || hit->command == 0) clearEvent(event);
    } else if (event.what == evBroadcast && event.message.command == cmCommandSetChanged) {
        drawView();
    }
    if (hit && hit->command != 0 && commandEnabled(hit->command)) {
        // The event becomes the command in place, without the queue, so the next view in the same
        // dispatch sees a command. A key whose command is disabled passes on unchanged.
        event = TEvent::command(hit->command);
    }
}

}  // namespace tv
