/*
 * Builds the view tree of desktop, optional menu bar and optional status line, then feeds it
 * events and repaints it. getEvent() takes queued events ahead of console input, runs idle() when
 * neither has anything, and lets the status line see keys and clicks on it before the caller does.
 * Painting is deferred: requestRepaint() raises a flag, and flushScreen() draws the tree, places
 * the cursor and hands the result to the console. The modal stack decides which view topView()
 * names, so pushModal() and popModal() have to be paired, as run() does.
 */
#include "tv/application.h"

#include <cstdint>

#include "tv/dialogs.h"
#include "tv/memory.h"
#include "tv/palette.h"
#include "tv/window.h"

namespace tv {

TApplication* TApplication::application = nullptr;

// ---- TBackground, TDeskTop -----------------------------------------------------------------

TBackground::TBackground(const TRect& bounds, std::uint8_t pattern)
    : TView(bounds), pattern_(pattern) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
    TDrawBuffer b;
    b.moveChar(0, pattern_, getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

TPalette TBackground::getPalette() const { return "\x01"; }

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    // The group takes ownership; background is a plain pointer into it. As the first child it sits
    // at index 0, which handleEvent() relies on.
    background = insert(std::make_unique<TBackground>(getExtent(), 0xB1));
}

void TDeskTop::handleEvent(TEvent& event) {
    // The children get the event first, so a command that one of them clears no longer matches the
    // test below.
    TGroup::handleEvent(event);
    if (event.what != evCommand) return;
    if (event.message.command == cmNext || event.message.command == cmPrev) {
        // The bottom-most selectable window comes to the top (cmNext), or the top one goes
        // to the bottom (cmPrev).
        std::vector<TView*> windows;
        for (TView* v : children())
            if ((v->options & ofSelectable) && (v->state & sfVisible)) windows.push_back(v);
        if (windows.size() > 1) {
            if (event.message.command == cmNext) windows.front()->select();
            else {
                // With windows A, B, C and C on top, C is taken out and put back at index 1, just
                // above the background, giving C, A, B. Then windows[1], B, is selected. The
                // result of remove() must be held in owned, since it is what keeps C alive in
                // between.
                TView* top = windows.back();
                auto owned = remove(top);
                insertBefore(std::move(owned), children().size() > 1 ? children()[1] : nullptr);
                windows[windows.size() - 2]->select();
            }
        }
        clearEvent(event);
    }
}

// ---- TApplication --------------------------------------------------------------------------

TApplication::TApplication(StatusLineMaker makeStatusLine, MenuBarMaker makeMenuBar)
    : TGroup({0, 0, console::kColumns, console::kRows}) {
    // Set before the makers run, so that code they call can already find the application; the
    // command set is filled in ahead of them for the same reason.
    application = this;
    state = sfVisible | sfSelected | sfFocused | sfModal;
    options = 0;
    commands = TCommandSet::all();
    commands.disable(TCommandSet{cmZoom, cmClose, cmResize, cmNext, cmPrev});
    commands.disable(TCommandSet{cmSave, cmSaveAs, cmCut, cmCopy, cmPaste, cmClear, cmUndo, cmFind,
                                 cmReplace, cmSearchAgain});
    const TRect screen = getExtent();
    std::unique_ptr<TStatusLine> status = makeStatusLine ? makeStatusLine(screen) : nullptr;
    std::unique_ptr<TMenuBar> menu = makeMenuBar ? makeMenuBar(screen) : nullptr;
    // The desktop gets the rows the bars leave. On 25 rows with a menu at 0 to 1 and a status line
    // at 24 to 25 it spans 1 to 24, which is 23 rows. The bounds are read here because the unique
    // pointers are empty once moved into insert().
    TRect deskBounds = screen;
    if (menu) deskBounds.a.y = menu->getBounds().b.y;
    if (status) deskBounds.b.y = status->getBounds().a.y;
    deskTop = insert(std::make_unique<TDeskTop>(deskBounds));
    if (status) statusLine = insert(std::move(status));
    if (menu) menuBar = insert(std::move(menu));
    console::SetCursorShape(console::CursorShape() | console::kCursorHiddenBit);
    console::SetMouseReporting(true);
}

TApplication::~TApplication() {
    console::SetMouseReporting(false);
    // A later instance may have replaced this one, and its pointer must stay.
    if (application == this) application = nullptr;
}

// The old setting is saved before it is changed, so guards nest: an inner one saves false, and its
// end leaves reporting off until the outer one ends.
TProgramRun::TProgramRun() : wasReporting_(console::MouseReporting()) {
    console::SetMouseReporting(false);
}

TProgramRun::~TProgramRun() { console::SetMouseReporting(wasReporting_); }

void TApplication::run() {
    pushModal(this);
    execute();
    popModal();
}

void TApplication::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what == evKeyDown) {
        // Alt+1 .. Alt+9 (BIOS scan codes 0x78 .. 0x80) select the window of that number.
        const std::uint16_t key = event.keyDown.keyCode;
        // A zero low byte means the key carries no character. Alt+3 arrives as 0x7A00, and 0x7A -
        // 0x77 gives 3. The number itself travels in the pointer argument, so receivers must not
        // dereference it.
        if ((key & 0xFF) == 0 && (key >> 8) >= 0x78 && (key >> 8) <= 0x80) {
            const std::intptr_t number = (key >> 8) - 0x77;
            if (message(deskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(number)))
                clearEvent(event);
        }
    } else if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

bool TApplication::readConsoleEvent(TEvent& event, int timeoutMs) {
    console::Event in;
    if (!(timeoutMs == 0 ? console::PollEvent(in) : console::WaitEvent(in, timeoutMs))) {
        // Repeats come only from a wait that timed out, not from a poll, so getEvent() still
        // reaches idle() between them while a button is held.
        if (lastButtons_ != 0 && timeoutMs != 0) {  // a button held down: repeat
            event = TEvent::mouseEvent(evMouseAuto, lastMouse_, lastButtons_);
            return true;
        }
        return false;
    }
    const TPoint where{in.column, in.row};
    switch (in.kind) {
        case console::EventKind::Key: {
            std::uint16_t key = in.key;
            const bool shifted = (in.shift & console::kShiftAny) != 0;
            if (shifted && key == kbIns) key = kbShiftIns;
            if (shifted && key == kbDel) key = kbShiftDel;
            event = TEvent::key(key);
            event.keyDown.shift = in.shift;
            return true;
        }
        case console::EventKind::MouseDown:
            event = TEvent::mouseEvent(evMouseDown, where, in.buttons, in.doubleClick);
            break;
        case console::EventKind::MouseUp:
            // A release reports the buttons held before it, as in.buttons describes the state
            // after it.
            event = TEvent::mouseEvent(evMouseUp, where, lastButtons_);
            break;
        case console::EventKind::MouseMove:
            // Movement without a button becomes evNothing: the position is still recorded below,
            // but the caller is told there was no event.
            event = TEvent::mouseEvent(in.buttons ? evMouseMove : evNothing, where, in.buttons);
            break;
        case console::EventKind::None: return false;
    }
    lastMouse_ = where;
    lastButtons_ = in.buttons;
    return event.what != evNothing;
}

void TApplication::getEvent(TEvent& event) {
    event = TEvent{};
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
    } else {
        flushScreen();
        if (!readConsoleEvent(event, 0)) {
            // idle() may queue events or ask for a repaint, hence the second look at the queue and
            // the second flush. The wait is limited to 50 ms so that idle() runs again soon when
            // nothing happens.
            idle();
            if (!pending_.empty()) {
                event = pending_.front();
                pending_.pop_front();
            } else {
                flushScreen();
                if (!readConsoleEvent(event, 50)) event.what = evNothing;
            }
        }
    }
    // The status line turns its keys (and clicks on its items) into commands first, also
    // while a dialog runs.
    if (statusLine && ((event.what & evKeyDown) || ((event.what & evMouseDown) &&
                                                    statusLine->mouseInView(event.mouse.where)))) {
        statusLine->update();
        statusLine->handleEvent(event);
    }
}

void TApplication::putEvent(const TEvent& event) { pending_.push_back(event); }

TPalette TApplication::getPalette() const { return applicationPalette(); }

void TApplication::idle() {
    if (statusLine) statusLine->update();
    if (commandSetChanged) {
        // Lowered before the broadcast, so a change made by a receiver raises it again and is
        // announced on the next idle pass.
        commandSetChanged = false;
        message(this, evBroadcast, cmCommandSetChanged, nullptr);
        drawView();
    }
}

bool TApplication::acceptView(TView& view) { return !lowMemory() && view.valid(cmValid); }

std::uint16_t TApplication::executeDialog(TDialog& dialog, TDataRecord* data) {
    if (!acceptView(dialog)) return cmCancel;
    if (data) dialog.setData(*data);
    const std::uint16_t result = deskTop->execView(&dialog);
    // After cmCancel, or when the dialog was refused, the caller's record keeps its old values.
    // The dialog itself stays the caller's object.
    if (data && result != cmCancel) {
        data->clear();
        dialog.getData(*data);
    }
    return result;
}

TWindow* TApplication::insertWindow(std::unique_ptr<TWindow> window) {
    // A refused window is destroyed inside validView(); an accepted one belongs to the desktop and
    // the returned pointer only refers to it.
    window = validView(std::move(window));
    return window ? deskTop->insert(std::move(window)) : nullptr;
}

TView* TApplication::topView() const {
    return modalStack_.empty() ? const_cast<TApplication*>(this) : modalStack_.back();
}

void TApplication::pushModal(TView* view) { modalStack_.push_back(view); }

void TApplication::popModal() {
    if (!modalStack_.empty()) modalStack_.pop_back();
    if (statusLine) statusLine->update();
}

void TApplication::flushScreen() {
    if (!repaintPending_) return;
    // Lowered before drawing, so a request made during draw() is kept for the next flush. The
    // cursor is placed after drawing because views such as TInputLine set their cursor field in
    // draw().
    repaintPending_ = false;
    draw();
    placeCursor();
    console::Flush();
}

void TApplication::forceRepaint() {
    repaintPending_ = true;
    flushScreen();
}

void TApplication::placeCursor() {
    // The cursor belongs to the focused view at the end of the chain of current views.
    TView* v = this;
    while (auto* g = dynamic_cast<TGroup*>(v)) {
        if (!g->current) break;
        v = g->current;
    }
    // The cursor starts out hidden and is shown only for a focused view that wants one and whose
    // cursor lies inside its extent. An input line scrolled or sized so that it falls outside
    // leaves it hidden.
    std::uint16_t shape = console::CursorShape() | console::kCursorHiddenBit;
    if (v != this && (v->state & (sfCursorVis | sfFocused)) == (sfCursorVis | sfFocused) &&
        v->getExtent().contains(v->cursor)) {
        const TPoint g = v->makeGlobal(v->cursor);
        console::SetCursorPosition(g.x, g.y);
        shape = (v->state & sfCursorIns) ? 0x0007 : console::kCursorNormal;
    }
    console::SetCursorShape(shape);
}

}  // namespace tv
