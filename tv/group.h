// Groups: views that own other views, keep them in z-order and pass events on.
//
// The children of a group are kept in insertion order, which is also the tab order, the order
// of a dialog's data record and the z-order (the last child is on top). One child is current:
// it has the focus when the group has it. Focused events (keys, commands) go first to the
// children with ofPreProcess, then to the current child, then to those with ofPostProcess;
// mouse events go to the topmost child under the mouse; broadcasts go to every child.
// execView runs a view modally: its loop pulls events from the application's one queue until
// the view ends with endModal; nothing else runs a loop of its own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tv/view.h"

namespace tv {

enum SelectMode { normalSelect, enterSelect, leaveSelect };

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    // Takes ownership of the view and puts it on top; returns it for convenience. A
    // selectable view becomes current when it is a window (ofTopSelect) or when the group
    // has no current view yet, so a dialog's focus starts on its first control.
    template <class V>
    V* insert(std::unique_ptr<V> view) {
        V* raw = view.release();
        insertView(raw, nullptr);
        return raw;
    }
    // Inserts below `target` (nullptr: on top).
    template <class V>
    V* insertBefore(std::unique_ptr<V> view, TView* target) {
        V* raw = view.release();
        insertView(raw, target);
        return raw;
    }
    // Gives ownership back to the caller (the view leaves the group).
    std::unique_ptr<TView> remove(TView* view);
    // Removes the view and deletes it.
    void destroy(TView* view);

    const std::vector<TView*>& children() const { return children_; }
    TView* current = nullptr;
    TView* firstMatch(std::uint16_t stateFlags, std::uint16_t optionFlags) const;
    void forEach(const std::function<void(TView*)>& action) const;

    // Selects the next (or previous) selectable child in tab order.
    void selectNext(bool backwards);
    bool focusNext(bool backwards);
    void setCurrent(TView* view, SelectMode mode);
    void resetCurrent();

    // Runs view modally inside this group (inserting it for the time when it has no owner)
    // and returns the command that ended it.
    std::uint16_t execView(TView* view);
    std::uint16_t execute() override;
    void endModal(std::uint16_t command) override;
    std::uint16_t endState = 0;

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    void changeBounds(const TRect& bounds) override;
    bool valid(std::uint16_t command) override;
    std::uint16_t getHelpCtx() const override;

    // Data record of the children that hold values, in insertion order.
    void getData(TDataRecord& record) const;
    void setData(const TDataRecord& record);

    // Which children a focused event is being offered to (see the top of this header).
    enum Phase { phFocused, phPreProcess, phPostProcess };
    Phase phase = phFocused;

private:
    friend class TView;  // makeFirst reorders the children
    void insertView(TView* view, TView* target);
    void drawChild(TView* child);
    std::vector<TView*> children_;
};

}  // namespace tv
