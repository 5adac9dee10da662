/*
 * Draws a window's border and turns mouse clicks, commands and keys into closing, zooming, moving,
 * resizing and focus changes. TWindow inserts a TFrame as a child, and the frame reads flags,
 * number and title back through its owner pointer. A click on an icon queues a command naming the
 * window, which TWindow::handleEvent carries out, while a drag runs the window's dragView
 * directly. TWindow::setState turns selection into the active state, and the frame shows its icons
 * and accepts clicks only while its own active bit is set.
 */
#include "tv/window.h"

#include <algorithm>

#include "tv/application.h"
#include "tv/scroll.h"

namespace tv {
namespace {

// Frame palette entries.
enum { fPassive = 1, fPassiveTitle = 2, fActive = 3, fActiveTitle = 4, fIcons = 5 };

struct FrameChars {
    std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};
constexpr FrameChars singleLine{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr FrameChars doubleLine{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

// Each icon fills three cells; the column ranges tested in TFrame::handleEvent rely on that width
// and on the positions used in draw().
constexpr std::string_view closeIcon = "[\xFE]";
constexpr std::string_view zoomIcon = "[\x18]";
constexpr std::string_view unzoomIcon = "[\x12]";

}  // namespace

// ---- TFrame --------------------------------------------------------------------------------

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast;
}

// Maps frame entries to window palette entries, titles sharing the border's colour: fActiveTitle
// is 4, the fourth byte is 2, and entry 2 of a blue window is 0x09.
TPalette TFrame::getPalette() const { return {"\x01\x01\x02\x02\x03", 5}; }

void TFrame::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // draw() picks line style, colours and icons from these two bits, so a change to either needs
    // a repaint.
    if (flag & (sfActive | sfDragging)) drawView();
}

void TFrame::draw() {
    const auto* window = dynamic_cast<const TWindow*>(owner);
    // A window being dragged is drawn as passive, with single lines and no icons, although it is
    // still active.
    const bool active = (state & sfActive) && !(state & sfDragging);
    const FrameChars& ch = active ? doubleLine : singleLine;
    const std::uint8_t color = getColor(active ? fActive : fPassive);
    const std::uint8_t titleColor = getColor(active ? fActiveTitle : fPassiveTitle);
    const std::uint8_t iconColor = getColor(fIcons);
    TDrawBuffer b;

    b.moveChar(0, ch.top, color, size.x);
    b.putChar(0, ch.topLeft);
    b.putChar(size.x - 1, ch.topRight);
    if (window) {
        int right = size.x - 2;
        if (active && (window->flags & wfZoom) && size.x > 10) {
            const bool zoomed = window->getBounds() == window->zoomRect && window->owner &&
                                window->size == window->owner->size;
            b.moveStr(size.x - 5, zoomed ? unzoomIcon : zoomIcon, iconColor);
            right = size.x - 6;
        }
        if (window->number > 0 && window->number < 10) {
            b.putChar(right - 1, static_cast<std::uint8_t>('0' + window->number));
            right -= 3;
        }
        int left = 2;
        if (active && (window->flags & wfClose)) {
            b.moveStr(2, closeIcon, iconColor);
            left = 6;
        }
        // Columns left for the title, less a blank on each side. With width 30, number 3 and all
        // flags set, right goes 28, 24, 21 and left is 6, so room is 13.
        const int room = right - left - 2;
        if (room > 0) {
            std::string t = window->getTitle(room);
            if (!t.empty()) {
                // getTitle may ignore the width it is given, as TWindow's own does, so the text is
                // cut here; t is a copy and the window's title stays whole.
                if (static_cast<int>(t.size()) > room) t.resize(room);
                const int x = std::max(left, (size.x - static_cast<int>(t.size())) / 2 - 1);
                b.moveStr(x, " " + t + " ", titleColor);
            }
        }
    }
    writeLine(0, 0, size.x, 1, b);

    b.moveChar(0, ' ', color, size.x);
    b.putChar(0, ch.side);
    b.putChar(size.x - 1, ch.side);
    // One buffer serves all the inner rows: a height of 10 gives 8 rows, starting at row 1.
    writeLine(0, 1, size.x, size.y - 2, b);

    b.moveChar(0, ch.top, color, size.x);
    b.putChar(0, ch.bottomLeft);
    b.putChar(size.x - 1, ch.bottomRight);
    if (active && window && (window->flags & wfGrow)) {
        // Replaces the last two cells of the finished bottom line with single-line characters to
        // mark the resize handle, so this must follow the corner above.
        b.moveChar(size.x - 2, 0xC4, iconColor, 1);
        b.moveChar(size.x - 1, 0xD9, iconColor, 1);
    }
    writeLine(0, size.y - 1, size.x, 1, b);
}

void TFrame::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    auto* window = dynamic_cast<TWindow*>(owner);
    if (!window || event.what != evMouseDown || !(state & sfActive)) return;
    const TPoint p = makeLocal(event.mouse.where);
    const TRect limits = window->owner ? window->owner->getExtent() : TRect{};
    TPoint min, max;
    window->sizeLimits(min, max);
    if (p.y == 0) {
        if ((window->flags & wfClose) && p.x >= 2 && p.x <= 4) {
            clearEvent(event);
            // The close is queued rather than called, because closing deletes the window and with
            // it this frame, whose handler is still running.
            putEvent(TEvent::command(cmClose, window));
        } else if ((window->flags & wfZoom) && p.x >= size.x - 5 && p.x <= size.x - 3) {
            clearEvent(event);
            putEvent(TEvent::command(cmZoom, window));
        } else if (event.mouse.doubleClick && (window->flags & wfZoom)) {
            // Tested before wfMove, otherwise a double click on the title bar would start a drag
            // instead of zooming.
            clearEvent(event);
            putEvent(TEvent::command(cmZoom, window));
        } else if (window->flags & wfMove) {
            window->dragView(event, window->dragMode | dmDragMove, limits, min, max);
            // Cleared only after dragView, which still needs the mouse event that started the
            // drag.
            clearEvent(event);
        }
    } else if (p.y == size.y - 1 && p.x >= size.x - 2 && (window->flags & wfGrow)) {
        window->dragView(event, window->dragMode | dmDragGrow, limits, min, max);
        clearEvent(event);
    }
}

// ---- TWindow -------------------------------------------------------------------------------

TWindow::TWindow(const TRect& bounds, std::string title, std::int16_t number)
    : TGroup(bounds), title(std::move(title)), number(number), zoomRect(getBounds()) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect;
    growMode = gfGrowAll | gfGrowRel;
    // insert takes over the frame; the member is just a pointer to it and must not be deleted.
    frame = insert(std::make_unique<TFrame>(getExtent()));
}

const std::string& TWindow::getTitle(int) const { return title; }

TPalette TWindow::getPalette() const {
    static constexpr char blue[] = "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F";
    static constexpr char cyan[] = "\x10\x11\x12\x13\x14\x15\x16\x17";
    static constexpr char gray[] = "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";
    // Each block holds eight consecutive entries: blue 8 to 15, cyan 16 to 23, gray 24 to 31. Any
    // other value falls back to blue.
    switch (palette) {
        case wpCyanWindow: return {cyan, 8};
        case wpGrayWindow: return {gray, 8};
        default: return {blue, 8};
    }
}

void TWindow::close() {
    // valid() can refuse, and then the window stays open, so callers can't assume it is gone.
    if (!valid(cmClose)) return;
    if (owner) owner->destroy(this);  // deletes this window
}

void TWindow::zoom() {
    if (!owner) return;
    TPoint min, max;
    sizeLimits(min, max);
    // Size alone decides the direction. If max is 80 by 25, a window at (5,3)-(45,15) is saved in
    // zoomRect and moved to (0,0)-(80,25); the next call brings it back. The save must precede
    // locate, which changes the bounds.
    if (size != max) {
        zoomRect = getBounds();
        locate({{0, 0}, max});
    } else {
        locate(zoomRect);
    }
}

TScrollBar* TWindow::standardScrollBar(bool vertical, bool handlesKeyboard) {
    const TRect r = getExtent();
    // The lower right point is exclusive. In a 40 by 12 window the vertical bar takes column 39,
    // rows 1 to 10, and the horizontal one row 11, columns 2 to 37, leaving the two-cell resize
    // handle free.
    const TRect bounds = vertical ? TRect{r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1}
                                  : TRect{r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y};
    auto bar = std::make_unique<TScrollBar>(bounds);
    bar->handlesKeyboard = handlesKeyboard;
    // Post-processing offers the bar those keys that the focused view has left unused.
    if (handlesKeyboard) bar->options |= ofPostProcess;
    return insert(std::move(bar));
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
    TView::sizeLimits(min, max);
    // Set after the base call, which would otherwise overwrite it; the maximum stays as the base
    // computes it.
    min = {16, 6};
}

void TWindow::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what == evCommand) {
        // A command without a target suits whichever window receives it; one naming a window is
        // obeyed by that window alone.
        const bool forMe = !event.message.infoPtr || event.message.infoPtr == this;
        switch (event.message.command) {
            case cmResize:
                if (forMe && (flags & (wfMove | wfGrow)) && owner) {
                    TPoint min, max;
                    sizeLimits(min, max);
                    TEvent key;  // any non-mouse event starts the keyboard mode
                    dragView(key,
                             dragMode | (flags & wfMove ? dmDragMove : 0) |
                                 (flags & wfGrow ? dmDragGrow : 0),
                             owner->getExtent(), min, max);
                    clearEvent(event);
                }
                break;
            case cmClose:
                if (forMe && (flags & wfClose)) {
                    // Cleared before close(), which may delete this window; the return then keeps
                    // the code from touching members afterwards.
                    clearEvent(event);
                    // A modal window is ended by a cancel command instead of being destroyed in
                    // the middle of its modal run.
                    if (state & sfModal) putEvent(TEvent::command(cmCancel));
                    else close();
                    return;
                }
                break;
            case cmZoom:
                if (forMe && (flags & wfZoom)) {
                    zoom();
                    clearEvent(event);
                }
                break;
            default: break;
        }
    } else if (event.what == evKeyDown) {
        // Reached only if the group's own handling above left the key unconsumed.
        if (event.keyDown.keyCode == kbTab || event.keyDown.keyCode == kbShiftTab) {
            focusNext(event.keyDown.keyCode == kbShiftTab);
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
               event.message.infoPtr ==
                   reinterpret_cast<void*>(static_cast<std::intptr_t>(number)) &&
               (options & ofSelectable)) {
        // The broadcast carries the number itself in the pointer field: window 3 answers when
        // infoPtr holds the integer 3.
        select();
        clearEvent(event);
    }
}

void TWindow::setState(std::uint16_t flag, bool enable) {
    TGroup::setState(flag, enable);
    if (flag & sfSelected) {
        // Calls this method again, but without sfSelected in the flag, so the recursion ends after
        // one level.
        setState(sfActive, enable);
        TCommandSet windowCommands;
        // The set lists only what this window supports, so a command its flags lack is neither
        // enabled on selection nor disabled on deselection.
        if (flags & wfClose) windowCommands.enable(cmClose);
        if (flags & wfZoom) windowCommands.enable(cmZoom);
        if (flags & (wfMove | wfGrow)) windowCommands.enable(cmResize);
        windowCommands.enable(cmNext);
        windowCommands.enable(cmPrev);
        if (enable) enableCommands(windowCommands);
        else disableCommands(windowCommands);
    }
}

}  // namespace tv
