/*
 * Keeps the children of a group drawn, sized, focused and supplied with events, and owns them from
 * insertView until remove or the destructor. Selection goes through setCurrent, which moves
 * sfSelected and sfFocused between the old and the new child along with current. For a modal run,
 * execView calls the view's execute; a group's loop there feeds events to handleEvent until
 * endModal sets endState and valid agrees.
 */
#include "tv/group.h"

#include <algorithm>

#include "tv/application.h"

namespace tv {

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    options |= ofSelectable;
    // A group takes every event class, because a child may want one that the group itself ignores.
    eventMask = 0xFFFF;
}

TGroup::~TGroup() {
    current = nullptr;
    while (!children_.empty()) {
        // The child is off the list and without an owner before it is deleted, so its destructor
        // finds no half-destroyed group to call back.
        TView* child = children_.back();
        children_.pop_back();
        child->owner = nullptr;
        delete child;
    }
}

// A null target is not among the children, so find returns end() and the view goes on top.
// Centring replaces the view's own origin: 30 columns wide in a group of 80, it gets x = 25.
void TGroup::insertView(TView* view, TView* target) {
    view->owner = this;
    auto at = std::find(children_.begin(), children_.end(), target);
    children_.insert(at, view);
    if (view->options & ofCenterX) view->origin.x = (size.x - view->size.x) / 2;
    if (view->options & ofCenterY) view->origin.y = (size.y - view->size.y) / 2;
    if (state & sfActive) view->setState(sfActive, true);  // a child of an active window
    if ((view->options & ofSelectable) && (view->state & sfVisible) &&
        (!current || (view->options & ofTopSelect)))
        setCurrent(view, normalSelect);
    drawView();
}

// Returns null when the view is not a child. A current view loses focus and selection while it
// still belongs to the group; resetCurrent comes after the erase, or it could pick the leaving
// view again.
std::unique_ptr<TView> TGroup::remove(TView* view) {
    auto it = std::find(children_.begin(), children_.end(), view);
    if (it == children_.end()) return nullptr;
    if (current == view) {
        setCurrent(nullptr, normalSelect);
        children_.erase(std::find(children_.begin(), children_.end(), view));
        view->owner = nullptr;
        resetCurrent();
    } else {
        children_.erase(it);
        view->owner = nullptr;
    }
    drawView();
    return std::unique_ptr<TView>(view);
}

// Dropping the returned unique_ptr deletes the view.
void TGroup::destroy(TView* view) { (void)remove(view); }

// Searches from the top child down; all the given bits must be set, and 0 accepts any view.
TView* TGroup::firstMatch(std::uint16_t stateFlags, std::uint16_t optionFlags) const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (((*it)->state & stateFlags) == stateFlags &&
            ((*it)->options & optionFlags) == optionFlags)
            return *it;
    return nullptr;
}

void TGroup::forEach(const std::function<void(TView*)>& action) const {
    const std::vector<TView*> snapshot = children_;  // the action may reorder the children
    for (TView* v : snapshot) action(v);
}

// enterSelect leaves the old view selected, and leaveSelect does not select the new one. Focus
// moves in every mode, but only while the group itself has it.
void TGroup::setCurrent(TView* view, SelectMode mode) {
    if (current == view) return;
    TView* old = current;
    if (old) {
        if (state & sfFocused) old->setState(sfFocused, false);
        if (mode != enterSelect) old->setState(sfSelected, false);
    }
    current = view;
    if (view) {
        if (mode != leaveSelect) view->setState(sfSelected, true);
        if (state & sfFocused) view->setState(sfFocused, true);
    }
}

void TGroup::resetCurrent() { setCurrent(firstMatch(sfVisible, ofSelectable), normalSelect); }

void TGroup::selectNext(bool backwards) {
    if (children_.empty()) return;
    const int n = static_cast<int>(children_.size());
    auto it = std::find(children_.begin(), children_.end(), current);
    // Without a current child the first step must land on an end: forwards from n - 1 to 0,
    // backwards from 0 to n - 1.
    int start =
        it == children_.end() ? (backwards ? 0 : n - 1) : static_cast<int>(it - children_.begin());
    for (int step = 1; step <= n; ++step) {
        // The added n keeps the index from being negative: with n = 4, one step back from 0 gives
        // -1, then 3.
        const int i = ((start + (backwards ? -step : step)) % n + n) % n;
        TView* v = children_[i];
        if ((v->options & ofSelectable) && (v->state & sfVisible) && !(v->state & sfDisabled)) {
            v->select();
            return;
        }
    }
}

bool TGroup::focusNext(bool backwards) {
    // The current child can refuse to give up the focus, for instance over bad input; then nothing
    // moves.
    if (current && !current->valid(cmReleasedFocus)) return false;
    selectNext(backwards);
    return true;
}

std::uint16_t TGroup::execView(TView* view) {
    if (!view) return cmCancel;
    const std::uint16_t saveOptions = view->options;
    TGroup* const saveOwner = view->owner;
    TView* const saveCurrent = current;
    TCommandSet saveCommands;
    getCommands(saveCommands);
    if (!saveOwner) insertView(view, nullptr);
    // Without ofSelectable, selectNext and resetCurrent pass over the view during the run;
    // setCurrent makes it current directly.
    view->options &= ~ofSelectable;
    view->setState(sfModal, true);
    setCurrent(view, enterSelect);
    TApplication* app = TApplication::application;
    if (app) app->pushModal(view);
    const std::uint16_t result = view->execute();
    if (app) app->popModal();
    // The view that was current comes back, selected, before a view inserted for the run
    // leaves again: removing the current view would select another one, and leaving that one
    // would deselect it, so that the first click after a menu went to select it again.
    setCurrent(saveCurrent, normalSelect);
    // release() keeps the view alive, since it belongs to the caller: THistory::dropDown passes a
    // window from its stack.
    if (!saveOwner) (void)remove(view).release();
    view->setState(sfModal, false);
    view->options = saveOptions;
    setCommands(saveCommands);
    drawView();
    return result;
}

std::uint16_t TGroup::execute() {
    do {
        // Cleared on each round, so that after valid refuses a command the inner loop waits for a
        // new one.
        endState = 0;
        do {
            TEvent event;
            getEvent(event);
            handleEvent(event);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

void TGroup::endModal(std::uint16_t command) {
    if (state & sfModal) endState = command;
    else TView::endModal(command);
}

void TGroup::draw() {
    for (TView* child : children_)
        if (child->state & sfVisible) drawChild(child);
}

void TGroup::drawChild(TView* child) {
    child->draw();
    if (!(child->state & sfShadow)) return;
    // The shadow falls two columns right and one row down, inside this group only.
    const TPoint g = makeGlobal({0, 0});
    TRect clip{g, g + size};
    const TRect b{child->makeGlobal({0, 0}), child->makeGlobal(child->size)};
    auto shade = [&](int x, int y) {
        if (!clip.contains({x, y})) return;
        console::Cell c = console::GetCell(x, y);
        c.attr = 0x08;
        console::PutCell(x, y, c);
    };
    // A child covering (10,5)-(30,11) darkens columns 30 and 31 in rows 6 to 11, then columns 12
    // to 29 in row 11. The characters stay; only the attribute changes.
    for (int y = b.a.y + 1; y <= b.b.y; ++y)
        for (int x = b.b.x; x < b.b.x + 2; ++x) shade(x, y);
    for (int x = b.a.x + 2; x < b.b.x; ++x) shade(x, b.b.y);
}

void TGroup::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Offers the event unless an earlier view has cleared it. Disabled views get no mouse, key or
    // command events, and outside phFocused the view needs the option for the phase.
    auto offer = [&](TView* v) {
        if (!v || event.what == evNothing) return;
        if ((v->state & sfDisabled) && (event.what & (evMouse | evKeyboard | evCommand))) return;
        if (phase == phPreProcess && !(v->options & ofPreProcess)) return;
        if (phase == phPostProcess && !(v->options & ofPostProcess)) return;
        if (event.what & v->eventMask) v->handleEvent(event);
    };
    if (event.what & (evKeyboard | evCommand)) {
        phase = phPreProcess;
        // The current child is left out here and in the last pass, so it sees the event once, in
        // its own phase.
        forEach([&](TView* v) {
            if (v != current) offer(v);
        });
        phase = phFocused;
        offer(current);
        phase = phPostProcess;
        forEach([&](TView* v) {
            if (v != current) offer(v);
        });
        phase = phFocused;
    } else if (event.what & evMouse) {
        // The search ends at the topmost view hit even if that is disabled, so a click does not
        // fall through to a view beneath it.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it)
            if (((*it)->state & sfVisible) && (*it)->mouseInView(event.mouse.where)) {
                offer(*it);
                break;
            }
    } else if (event.what & evBroadcast) {
        // Broadcasts bypass offer, so disabled and hidden children hear them too.
        forEach([&](TView* v) {
            if (event.what != evNothing && (event.what & v->eventMask)) v->handleEvent(event);
        });
    }
}

void TGroup::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // Active and dragging apply to all children, but focus goes to the current one alone.
    if (flag & (sfActive | sfDragging))
        for (TView* v : children_) v->setState(flag & (sfActive | sfDragging), enable);
    if ((flag & sfFocused) && current) current->setState(sfFocused, enable);
}

void TGroup::changeBounds(const TRect& bounds) {
    const TPoint delta = (bounds.b - bounds.a) - size;
    origin = bounds.a;
    size = bounds.b - bounds.a;
    // Origins are relative to the group, so a mere move leaves the children as they are; growing
    // from 40x10 to 50x12 hands them a delta of (10,2).
    if (delta.x != 0 || delta.y != 0)
        for (TView* v : children_) {
            TRect r;
            v->calcBounds(r, delta);
            v->changeBounds(r);
        }
    drawView();
}

bool TGroup::valid(std::uint16_t command) {
    // Releasing the focus concerns the current child only; other commands need the consent of all
    // children.
    if (command == cmReleasedFocus) return !current || current->valid(command);
    for (TView* v : children_)
        if (!v->valid(command)) return false;
    return true;
}

std::uint16_t TGroup::getHelpCtx() const {
    std::uint16_t h = current ? current->getHelpCtx() : hcNoContext;
    return h != hcNoContext ? h : TView::getHelpCtx();
}

// A missing field or one of another type reads as an empty string; dataNumber likewise gives 0.
std::string dataText(const TDataRecord& record, std::size_t index) {
    const auto* text = index < record.size() ? std::get_if<std::string>(&record[index]) : nullptr;
    return text ? *text : std::string();
}

std::uint16_t dataNumber(const TDataRecord& record, std::size_t index) {
    const auto* number =
        index < record.size() ? std::get_if<std::uint16_t>(&record[index]) : nullptr;
    return number ? *number : 0;
}

// Appends to the record without clearing it first.
void TGroup::getData(TDataRecord& record) const {
    for (TView* v : children_)
        if (v->hasData()) record.push_back(v->dataValue());
}

// Fields are matched by position among the children with data; a short record leaves the remaining
// children unchanged.
void TGroup::setData(const TDataRecord& record) {
    std::size_t next = 0;
    for (TView* v : children_)
        if (v->hasData() && next < record.size()) v->setDataValue(record[next++]);
}

}  // namespace tv
