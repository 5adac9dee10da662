// Scroll bars and scrollers.
//
// A scroll bar holds a value between min and max, shown as the position of its indicator;
// arrows step by arStep, the page areas by pgStep. A change is broadcast to the owner as
// cmScrollBarChanged. A scroller is a view on a larger virtual area, scrolled by one
// horizontal and one vertical bar (either optional); delta is the top-left visible point.
#pragma once

#include "tv/view.h"

namespace tv {

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);  // vertical when width is 1
    void draw() override;
    void handleEvent(TEvent& event) override;
    TPalette getPalette() const override;

    void setParams(int value, int min, int max, int pageStep, int arrowStep);
    void setRange(int min, int max);
    void setValue(int value);
    void setStep(int pageStep, int arrowStep);
    bool vertical() const { return size.x == 1; }

    int value = 0;
    int minVal = 0;
    int maxVal = 0;
    int pgStep = 1;
    int arStep = 1;
    bool handlesKeyboard = false;  // arrow and page keys of the focused owner

private:
    int indicatorPos() const;  // position of the indicator between the arrows
    int trackLength() const;
    bool keyStep(std::uint16_t keyCode, int& step) const;
};

class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
    void handleEvent(TEvent& event) override;
    void changeBounds(const TRect& bounds) override;
    TPalette getPalette() const override;  // 1 normal text, 2 selected text

    void scrollTo(int x, int y);
    void setLimit(int x, int y);  // size of the virtual area
    virtual void scrollDraw();    // follows the bars after they moved

    TPoint delta;
    TPoint limit;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

private:
    void updateBars();
};

}  // namespace tv
