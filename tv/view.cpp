/*
 * Places views in their owners, draws their cells and routes their state changes, events and
 * commands. Coordinates and colours are both resolved by walking the owner chain: origins add up
 * to a screen position, and palettes map an index step by step to an attribute. The write methods
 * compose a row in a TDrawBuffer and pass it through clipRow before it reaches the console.
 * Changes to bounds or state only request a repaint, while message() calls the receiver's handler
 * at once.
 */
#include "tv/view.h"

#include <algorithm>

#include "tv/application.h"

namespace tv {
namespace {

constexpr std::uint8_t errorAttr = 0x4F;              // a colour index no palette maps
TCommandSet standaloneCommands = TCommandSet::all();  // before an application exists

// Like std::clamp, but defined when lo > hi (a view whose minimum exceeds its owner): lo wins.
int bounded(int value, int lo, int hi) {
    // When the limits cross, the lower one is the result: bounded(9, 10, 8) gives 10.
    return value > hi ? std::max(hi, lo) : std::max(value, lo);
}

// Chosen anew at each call, so a change made while no application exists goes to the standalone
// set.
TCommandSet& commandSet() {
    return TApplication::application ? TApplication::application->commands : standaloneCommands;
}

// Raises the flag only on a real difference, so disabling a command that is already disabled
// causes no update.
void noteCommandsChanged(const TCommandSet& before) {
    if (TApplication::application && !(before == commandSet()))
        TApplication::application->commandSetChanged = true;
}

}  // namespace

// ---- TDrawBuffer ---------------------------------------------------------------------------

void TDrawBuffer::moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count) {
    // The part left of column 0 is cut, not shifted: indent -2 with count 5 fills cells 0 to 2.
    for (int i = std::max(indent, 0); i < indent + count && i < maxWidth; ++i) {
        // A zero character or attribute leaves that half of the cell as it was, which allows
        // recolouring text already in the buffer.
        if (ch) cells_[i].ch = ch;
        if (attr) cells_[i].attr = attr;
    }
}

void TDrawBuffer::moveStr(int indent, std::string_view text, std::uint8_t attr) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int i = indent + static_cast<int>(k);
        if (i < 0) continue;
        if (i >= maxWidth) break;
        cells_[i].ch = static_cast<std::uint8_t>(text[k]);
        if (attr) cells_[i].attr = attr;
    }
}

void TDrawBuffer::moveCStr(int indent, std::string_view text, std::uint8_t attr,
                           std::uint8_t hotAttr) {
    // Marks toggle the colour and take no cell, so the column is counted apart from the text:
    // "~F~ile" at indent 0 fills cells 0 to 3.
    bool hot = false;
    int i = indent;
    for (char c : text) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        if (i >= 0 && i < maxWidth)
            cells_[i] = {static_cast<std::uint8_t>(c), hot ? hotAttr : attr};
        ++i;
    }
}

void TDrawBuffer::putAttribute(int indent, std::uint8_t attr) {
    if (indent >= 0 && indent < maxWidth) cells_[indent].attr = attr;
}

void TDrawBuffer::putChar(int indent, std::uint8_t ch) {
    if (indent >= 0 && indent < maxWidth) cells_[indent].ch = ch;
}

// ---- TView: geometry -----------------------------------------------------------------------

TView::TView(const TRect& bounds) { locate(bounds); }

TView::~TView() {
    // remove hands back an owning pointer; without release() it would delete this view a second
    // time.
    if (owner) (void)owner->remove(this).release();  // the caller is deleting this view
}

TRect TView::getBounds() const { return {origin, origin + size}; }

// Keeps the top-left corner and fits only the size to sizeLimits. Called from the constructor, the
// virtual calls reach TView's own versions, not those of a derived class.
void TView::locate(const TRect& bounds) {
    TPoint min, max;
    sizeLimits(min, max);
    TRect r = bounds;
    r.b.x = r.a.x + bounded(r.width(), min.x, max.x);
    r.b.y = r.a.y + bounded(r.height(), min.y, max.y);
    if (r != getBounds()) changeBounds(r);
}

void TView::moveTo(int x, int y) { locate({{x, y}, TPoint{x, y} + size}); }
void TView::growTo(int x, int y) { locate({origin, origin + TPoint{x, y}}); }

// Stores the bounds as given; the size limits are applied by callers such as locate.
void TView::changeBounds(const TRect& bounds) {
    origin = bounds.a;
    size = bounds.b - bounds.a;
    drawView();
}

void TView::sizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    max = owner ? owner->size : TPoint{0x7FFF, 0x7FFF};
}

// Computes the bounds that follow from an owner's resize without applying them. delta is the
// change in the owner's size, and owner->size must already be the new one.
void TView::calcBounds(TRect& bounds, TPoint delta) {
    bounds = getBounds();
    const TPoint s = owner ? owner->size : TPoint{};
    auto grow = [&](int& lo, int& hi, int d, int ownerSize, std::uint8_t loFlag,
                    std::uint8_t hiFlag) {
        if (growMode & gfGrowRel) {
            if (ownerSize != d) {
                // ownerSize - d is the old size, and adding half of it rounds to nearest. When an
                // owner grows from 80 to 100, an edge at 10 moves to (1000 + 40) / 80 = 13. An old
                // size of 0 is skipped to avoid dividing by zero.
                lo = (lo * ownerSize + ((ownerSize - d) >> 1)) / (ownerSize - d);
                hi = (hi * ownerSize + ((ownerSize - d) >> 1)) / (ownerSize - d);
            }
            return;
        }
        // With both flags set the view moves at constant size; with only the high one it
        // stretches.
        if (growMode & loFlag) lo += d;
        if (growMode & hiFlag) hi += d;
    };
    grow(bounds.a.x, bounds.b.x, delta.x, s.x, gfGrowLoX, gfGrowHiX);
    grow(bounds.a.y, bounds.b.y, delta.y, s.y, gfGrowLoY, gfGrowHiY);
    TPoint min, max;
    sizeLimits(min, max);
    bounds.b.x = bounds.a.x + bounded(bounds.width(), min.x, max.x);
    bounds.b.y = bounds.a.y + bounded(bounds.height(), min.y, max.y);
}

TPoint TView::makeGlobal(TPoint local) const {
    for (const TView* v = this; v; v = v->owner) local = local + v->origin;
    return local;
}

TPoint TView::makeLocal(TPoint global) const {
    for (const TView* v = this; v; v = v->owner) global = global - v->origin;
    return global;
}

bool TView::mouseInView(TPoint globalWhere) const {
    // Tests this view's own extent only; clipping by owners and visibility are not considered.
    return getExtent().contains(makeLocal(globalWhere));
}

// ---- TView: drawing ------------------------------------------------------------------------

void TView::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

void TView::drawView() {
    if (TApplication::application) TApplication::application->requestRepaint();
}

TPalette TView::getPalette() const { return {}; }

// Each non-empty palette turns the index into one for the next owner up, and the last result is
// the attribute. Index 0, an index past the palette's end or a zero entry gives errorAttr.
std::uint8_t TView::getColor(std::uint16_t index) const {
    unsigned color = index;
    for (const TView* v = this; v; v = v->owner) {
        const TPalette p = v->getPalette();
        if (p.empty()) continue;
        if (color == 0 || color > p.size()) return errorAttr;
        // Palette bytes above 0x7F may be negative as char; the cast keeps them from turning into
        // huge indexes.
        color = static_cast<std::uint8_t>(p[color - 1]);
        if (color == 0) return errorAttr;
    }
    return static_cast<std::uint8_t>(color);
}

// x, y and width come in local and leave as screen values, with skip telling how many leading
// cells were cut. A row of 10 cells starting at screen column -3 comes back as x 0, width 7, skip
// 3. When it returns false, nothing is to be drawn.
bool TView::clipRow(int& x, int& y, int& width, int& skip) const {
    // The visible part of the screen: this view's extent cut by every owner's, in screen
    // coordinates; nothing of a view is visible when it or an owner is hidden.
    const TPoint g = makeGlobal({0, 0});
    TRect clip{g, g + size};
    for (const TView* v = this; v; v = v->owner) {
        if (!(v->state & sfVisible)) return false;
        if (v->owner) {
            const TPoint o = v->owner->makeGlobal({0, 0});
            clip.intersect({o, o + v->owner->size});
        }
    }
    clip.intersect({0, 0, console::kColumns, console::kRows});
    const int gy = g.y + y, gx = g.x + x;
    if (gy < clip.a.y || gy >= clip.b.y) return false;
    const int from = std::max(gx, clip.a.x);
    const int to = std::min(gx + width, clip.b.x);
    if (from >= to) return false;
    skip = from - gx;
    x = from;
    y = gy;
    width = to - from;
    return true;
}

void TView::writeLine(int x, int y, int width, int height, const TDrawBuffer& buffer) {
    for (int row = y; row < y + height; ++row) {
        // Fresh copies for each row, because clipRow overwrites them. Capping the width at
        // maxWidth keeps skip + w inside the buffer.
        int gx = x, gy = row, w = std::min(width, TDrawBuffer::maxWidth), skip = 0;
        if (!clipRow(gx, gy, w, skip)) continue;
        console::PutCells(gx, gy, buffer.cells() + skip, w);
    }
}

void TView::writeChar(int x, int y, std::uint8_t ch, std::uint8_t color, int count) {
    TDrawBuffer b;
    b.moveChar(0, ch, color, count);
    writeLine(x, y, count, 1, b);
}

void TView::writeStr(int x, int y, std::string_view text, std::uint8_t color) {
    TDrawBuffer b;
    b.moveStr(0, text, color);
    writeLine(x, y, static_cast<int>(text.size()), 1, b);
}

void TView::setCursor(int x, int y) {
    cursor = {x, y};
    drawView();
}
void TView::showCursor() { setState(sfCursorVis, true); }
void TView::hideCursor() { setState(sfCursorVis, false); }
void TView::normalCursor() { setState(sfCursorIns, false); }
void TView::blockCursor() { setState(sfCursorIns, true); }

// ---- TView: state and events ---------------------------------------------------------------

void TView::setState(std::uint16_t flag, bool enable) {
    // Without an owner the flag is stored silently, and an unchanged state causes neither
    // broadcast nor repaint.
    const std::uint16_t before = state;
    state = enable ? (state | flag) : (state & ~flag);
    if (state == before || !owner) return;
    if (flag & sfVisible) {
        // Showing or hiding a selectable view can change which one should be current, so the owner
        // chooses again.
        if (options & ofSelectable) owner->resetCurrent();
    }
    if (flag & sfFocused)
        message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
    drawView();
}

void TView::handleEvent(TEvent& event) {
    // A view that is not yet selected uses up the click that selects it unless ofFirstClick is
    // set. Overrides that call this first must therefore check event.what afterwards.
    if (event.what == evMouseDown && !(state & (sfSelected | sfDisabled)) &&
        (options & ofSelectable)) {
        select();
        if (!(options & ofFirstClick)) clearEvent(event);
    }
}

void TView::getEvent(TEvent& event) {
    // The request climbs the owners until an override supplies an event.
    if (owner) owner->getEvent(event);
    else event.what = evNothing;
}

void TView::putEvent(const TEvent& event) {
    if (owner) owner->putEvent(event);
}

void TView::clearEvent(TEvent& event) {
    event.what = evNothing;
    // Leaves the handler's address for message(), which returns it to the sender as proof that the
    // event was handled.
    event.message.infoPtr = this;
}

std::uint16_t TView::execute() { return cmCancel; }

void TView::endModal(std::uint16_t command) {
    // The search starts at the owner, so the nearest modal view around this one ends, not this
    // view itself.
    for (TView* v = owner; v; v = v->owner)
        if (v->state & sfModal) {
            v->endModal(command);
            return;
        }
}

bool TView::valid(std::uint16_t) { return true; }

std::uint16_t TView::getHelpCtx() const { return helpCtx; }

void TView::show() { setState(sfVisible, true); }
void TView::hide() { setState(sfVisible, false); }

void TView::select() {
    if (!(options & ofSelectable) || !owner) return;
    // makeFirst also makes a visible view current, so both branches end in setCurrent.
    if (options & ofTopSelect) makeFirst();
    else owner->setCurrent(this, normalSelect);
}

void TView::makeFirst() {
    if (!owner) return;
    auto& list = owner->children_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The end of the list is the top of the z-order. The list holds plain pointers, so erasing the
    // entry does not destroy the view.
    list.push_back(this);
    if ((options & ofSelectable) && (state & sfVisible)) owner->setCurrent(this, normalSelect);
    drawView();
}

bool TView::focus() {
    if (!(options & ofSelectable) || (state & sfDisabled)) return false;
    // Owners are focused from the outside in before this view is selected. The outermost group has
    // no owner and is left out.
    if (owner && owner->owner && !(owner->state & sfFocused)) owner->focus();
    select();
    return true;
}

bool TView::mouseEvent(TEvent& event, std::uint16_t mask) {
    // Other events, keys included, are read and dropped while waiting. A button release ends the
    // wait whatever the mask.
    do {
        getEvent(event);
    } while (!(event.what & (mask | evMouseUp)));
    return event.what != evMouseUp;
}

void TView::dragView(TEvent& event, std::uint8_t mode, const TRect& limits, TPoint minSize,
                     TPoint maxSize) {
    auto moveGrow = [&](TPoint p, TPoint s) {
        // The size is settled first because the position limits depend on it.
        s.x = bounded(s.x, minSize.x, maxSize.x);
        s.y = bounded(s.y, minSize.y, maxSize.y);
        // At least one column stays within the limits: for 0 to 80 and a width of 20, x may run
        // from -19 to 79.
        p.x = bounded(p.x, limits.a.x - s.x + 1, limits.b.x - 1);
        p.y = bounded(p.y, limits.a.y - s.y + 1, limits.b.y - 1);
        if (mode & dmLimitAll) {
            // Here the whole view must fit, which narrows that range to 0 to 60. A view larger
            // than the limits is held at their top-left corner.
            p.x = bounded(p.x, limits.a.x, std::max(limits.a.x, limits.b.x - s.x));
            p.y = bounded(p.y, limits.a.y, std::max(limits.a.y, limits.b.y - s.y));
        }
        locate({p, p + s});
    };
    setState(sfDragging, true);
    if (event.what == evMouseDown) {
        const TPoint start = event.mouse.where;
        const TPoint startOrigin = origin, startSize = size;
        while (mouseEvent(event, evMouseMove | evMouseAuto)) {
            // Measured from the starting point, not the last event, so movement lost at a limit
            // does not build up an offset between mouse and view.
            const TPoint d = event.mouse.where - start;
            if (mode & dmDragMove) moveGrow(startOrigin + d, startSize);
            else moveGrow(startOrigin, startSize + d);
        }
    } else {
        const TRect saved = getBounds();
        for (;;) {
            getEvent(event);
            if (event.what != evKeyDown) continue;
            const bool resize = (event.keyDown.shift & console::kShiftAny) != 0;
            TPoint p = origin, s = size;
            // The arrow keys change a copy of either the size or the position, which is applied
            // below only if the mode permits it.
            TPoint& target = resize ? s : p;
            switch (event.keyDown.keyCode) {
                case kbLeft: --target.x; break;
                case kbRight: ++target.x; break;
                case kbUp: --target.y; break;
                case kbDown: ++target.y; break;
                case kbEnter: setState(sfDragging, false); return;
                case kbEsc:
                    locate(saved);
                    setState(sfDragging, false);
                    return;
                // Continues the outer loop, so an unknown key moves nothing.
                default: continue;
            }
            if (resize && (mode & dmDragGrow)) moveGrow(origin, s);
            else if (!resize && (mode & dmDragMove)) moveGrow(p, size);
        }
    }
    // Reached by the mouse branch only; the keyboard loop clears the flag before each of its
    // returns.
    setState(sfDragging, false);
}

// ---- commands ------------------------------------------------------------------------------

bool TView::commandEnabled(std::uint16_t command) {
    // Relies on cmOK to cmNo being consecutive values; these stay enabled whatever the set holds.
    if (command >= cmOK && command <= cmNo) return true;  // dialog answers (see events.h)
    // Commands above 255 count as enabled without asking the set, so disabling one has no effect
    // here.
    return command > 255 || commandSet().has(command);
}

void TView::enableCommand(std::uint16_t command) {
    // This must be a copy: commandSet() returns a reference, and comparing the set with itself
    // would never show a change.
    const TCommandSet before = commandSet();
    commandSet().enable(command);
    noteCommandsChanged(before);
}

void TView::disableCommand(std::uint16_t command) {
    const TCommandSet before = commandSet();
    commandSet().disable(command);
    noteCommandsChanged(before);
}

void TView::enableCommands(const TCommandSet& commands) {
    const TCommandSet before = commandSet();
    commandSet().enable(commands);
    noteCommandsChanged(before);
}

void TView::disableCommands(const TCommandSet& commands) {
    const TCommandSet before = commandSet();
    commandSet().disable(commands);
    noteCommandsChanged(before);
}

void TView::getCommands(TCommandSet& commands) { commands = commandSet(); }

void TView::setCommands(const TCommandSet& commands) {
    const TCommandSet before = commandSet();
    // Replaces the whole set, so a copy taken earlier with getCommands can be put back.
    commandSet() = commands;
    noteCommandsChanged(before);
}

void* message(TView* receiver, std::uint16_t what, std::uint16_t command, void* info) {
    if (!receiver) return nullptr;
    TEvent event;
    event.what = what;
    event.message = {command, info};
    receiver->handleEvent(event);
    // A null result can mean no receiver or an unhandled event; only clearing the event lets
    // infoPtr through.
    return event.what == evNothing ? event.message.infoPtr : nullptr;
}

}  // namespace tv
