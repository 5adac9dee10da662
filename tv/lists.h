// List viewers and list boxes of one or more columns.
//
// A list viewer shows items 0..range-1 in numCols columns; the items run down the first
// column and continue at the top of the next. One item is focused (highlighted); Space or a
// double click selects it, which is broadcast to the owner as cmListItemSelected with the
// viewer as info. The vertical scroll bar's value is the focused item. Each item is drawn
// one cell right of its column's left edge, cut to the column; columns are separated by a
// divider.
// Palette: 1 active, 2 inactive, 3 focused, 4 selected, 5 divider.
#pragma once

#include <string>
#include <vector>

#include "tv/scroll.h"

namespace tv {

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

    virtual std::string getText(int item, int maxLength) const;
    virtual bool isSelected(int item) const { return item == focused; }
    virtual void focusItem(int item);
    virtual void selectItem(int item);
    void focusItemNum(int item);  // clamped to the range
    void setRange(int range);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void changeBounds(const TRect& bounds) override;
    void setState(std::uint16_t flag, bool enable) override;
    TPalette getPalette() const override;

    int numCols;
    int topItem = 0;
    int focused = 0;
    int range = 0;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

private:
    int itemAt(TPoint local) const;  // -1 outside the items
    void syncScrollBars();
};

// A list viewer over a collection of strings that it owns.
class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);

    void newList(std::vector<std::string> items);
    std::vector<std::string>& items() { return items_; }
    const std::vector<std::string>& items() const { return items_; }
    std::string getText(int item, int maxLength) const override;

private:
    std::vector<std::string> items_;
};

}  // namespace tv
