/*
 * Scroll bars hold a value within a range, and a scroller shows part of a larger area at the
 * offset its bars give. Every change of a bar's value goes through setParams, which broadcasts
 * cmScrollBarChanged to the owner; the scroller answers with scrollDraw, which reads the bars and
 * redraws. In the other direction, updateBars hands the scroller's offset, range and steps to the
 * bars.
 */
#include "tv/scroll.h"

#include <algorithm>

#include "tv/group.h"

namespace tv {
namespace {

constexpr std::uint8_t vChars[] = {0x1E, 0x1F, 0xB1, 0xFE};  // up, down, page, indicator
constexpr std::uint8_t hChars[] = {0x11, 0x10, 0xB1, 0xFE};  // left, right, page, indicator

}  // namespace

// ---- TScrollBar ----------------------------------------------------------------------------

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    growMode =
        vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

TPalette TScrollBar::getPalette() const { return {"\x04\x05\x05", 3}; }

int TScrollBar::trackLength() const { return (vertical() ? size.y : size.x) - 2; }

// Gives a cell from 1 to the track length, rounded to the nearest by adding half the range. With a
// track of 10 and a range 0..100, value 50 gives 1 + (450 + 50) / 100 = 6, and 100 gives 10. An
// empty range or a tiny track gives 1, which also avoids dividing by zero.
int TScrollBar::indicatorPos() const {
    const int track = trackLength();
    if (maxVal <= minVal || track <= 1) return 1;
    return 1 + static_cast<int>(
                   (static_cast<long long>(value - minVal) * (track - 1) + (maxVal - minVal) / 2) /
                   (maxVal - minVal));
}

void TScrollBar::draw() {
    const std::uint8_t* chars = vertical() ? vChars : hChars;
    const int length = vertical() ? size.y : size.x;
    TDrawBuffer b;
    b.moveChar(0, chars[2], getColor(1), length);
    b.moveChar(0, chars[0], getColor(2), 1);
    b.moveChar(length - 1, chars[1], getColor(2), 1);
    if (maxVal > minVal) b.moveChar(indicatorPos(), chars[3], getColor(3), 1);
    // The buffer was filled as one row, so a vertical bar writes its cells out one by one, each in
    // its own row.
    if (vertical())
        for (int y = 0; y < length; ++y) {
            TDrawBuffer cell;
            cell.moveChar(0, b.cells()[y].ch, b.cells()[y].attr, 1);
            writeLine(0, y, 1, 1, cell);
        }
    else writeLine(0, 0, length, 1, b);
}

// A max below min is raised to min, and the value is pulled into the range, so narrowing the range
// can change the value and cause a broadcast. The fields are set before that broadcast because its
// receivers read them.
void TScrollBar::setParams(int v, int min, int max, int pageStep, int arrowStep) {
    max = std::max(max, min);
    v = std::clamp(v, min, max);
    const bool changed = v != value;
    const bool redraw = changed || min != minVal || max != maxVal;
    value = v;
    minVal = min;
    maxVal = max;
    pgStep = pageStep;
    arStep = arrowStep;
    if (redraw) drawView();
    if (changed) message(owner, evBroadcast, cmScrollBarChanged, this);
}

void TScrollBar::setRange(int min, int max) { setParams(value, min, max, pgStep, arStep); }
void TScrollBar::setValue(int v) { setParams(v, minVal, maxVal, pgStep, arStep); }
void TScrollBar::setStep(int pageStep, int arrowStep) {
    setParams(value, minVal, maxVal, pageStep, arrowStep);
}

// step is a distance from the current value, not a target: at value 30 with minVal 0, the key for
// the start gives -30. False leaves the key to other views.
bool TScrollBar::keyStep(std::uint16_t keyCode, int& step) const {
    if (vertical()) {
        switch (keyCode) {
            case kbUp: step = -arStep; return true;
            case kbDown: step = arStep; return true;
            case kbPgUp: step = -pgStep; return true;
            case kbPgDn: step = pgStep; return true;
            case kbCtrlPgUp: step = minVal - value; return true;
            case kbCtrlPgDn: step = maxVal - value; return true;
            default: return false;
        }
    }
    switch (keyCode) {
        case kbLeft: step = -arStep; return true;
        case kbRight: step = arStep; return true;
        case kbCtrlLeft: step = -pgStep; return true;
        case kbCtrlRight: step = pgStep; return true;
        case kbHome: step = minVal - value; return true;
        case kbEnd: step = maxVal - value; return true;
        default: return false;
    }
}

void TScrollBar::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evKeyDown) {
        int step = 0;
        if (handlesKeyboard && (state & sfVisible) && keyStep(event.keyDown.keyCode, step)) {
            setValue(value + step);
            clearEvent(event);
        }
        return;
    }
    if (event.what != evMouseDown) return;
    message(owner, evBroadcast, cmScrollBarClicked, this);
    const int length = vertical() ? size.y : size.x;
    auto partAt = [&](TPoint local) {
        const int p = vertical() ? local.y : local.x;
        if (p <= 0) return -arStep;
        if (p >= length - 1) return arStep;
        const int ind = indicatorPos();
        if (p < ind) return -pgStep;
        if (p > ind) return pgStep;
        return 0;
    };
    // The part hit is decided once, at the press. The same step then repeats even after the
    // indicator has moved under the mouse, and it pauses while the mouse is outside the bar.
    const int step = partAt(makeLocal(event.mouse.where));
    if (step != 0) {
        // Arrows and page areas repeat while the button is held.
        do {
            if (mouseInView(event.mouse.where)) setValue(value + step);
        } while (mouseEvent(event, evMouseAuto));
    } else {
        // Dragging the indicator.
        const int track = trackLength();
        while (mouseEvent(event, evMouseMove | evMouseAuto)) {
            const TPoint local = makeLocal(event.mouse.where);
            const int p =
                std::clamp((vertical() ? local.y : local.x) - 1, 0, std::max(track - 1, 0));
            // Reverses indicatorPos: with a track of 10 and a range 0..100, p = 5 sets value 55,
            // which puts the indicator in cell 6, under the mouse. The last cell gives exactly
            // maxVal.
            if (track > 1)
                setValue(minVal + static_cast<int>(static_cast<long long>(p) * (maxVal - minVal) /
                                                   (track - 1)));
        }
    }
    clearEvent(event);
}

// ---- TScroller -----------------------------------------------------------------------------

TScroller::TScroller(const TRect& bounds, TScrollBar* h, TScrollBar* v)
    : TView(bounds), hScrollBar(h), vScrollBar(v) {
    options |= ofSelectable;
    eventMask |= evBroadcast;
}

TPalette TScroller::getPalette() const { return {"\x06\x07", 2}; }

// The range ends where the last page fills the view, and a page step keeps one line in sight: 100
// lines in a view of 20 give a maximum of 80 and a page of 19.
void TScroller::updateBars() {
    if (hScrollBar)
        hScrollBar->setParams(delta.x, 0, std::max(limit.x - size.x, 0), std::max(size.x - 1, 1),
                              1);
    if (vScrollBar)
        vScrollBar->setParams(delta.y, 0, std::max(limit.y - size.y, 0), std::max(size.y - 1, 1),
                              1);
}

void TScroller::scrollDraw() {
    const TPoint d{hScrollBar ? hScrollBar->value : 0, vScrollBar ? vScrollBar->value : 0};
    if (d != delta) {
        delta = d;
        drawView();
    }
}

void TScroller::scrollTo(int x, int y) {
    delta = {std::clamp(x, 0, std::max(limit.x - size.x, 0)),
             std::clamp(y, 0, std::max(limit.y - size.y, 0))};
    updateBars();
    drawView();
}

void TScroller::setLimit(int x, int y) {
    limit = {x, y};
    scrollTo(delta.x, delta.y);
}

void TScroller::changeBounds(const TRect& bounds) {
    // The new size must be in place first, because scrollTo clamps the offset with it.
    TView::changeBounds(bounds);
    scrollTo(delta.x, delta.y);
}

void TScroller::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Either bar may be null, so the last test keeps a broadcast with a null infoPtr from matching
    // an absent bar.
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
        (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar) &&
        event.message.infoPtr) {
        scrollDraw();
    }
}

}  // namespace tv
