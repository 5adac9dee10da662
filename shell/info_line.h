// One line of text inside a window, drawn in one colour of the window's table: the path,
// column header, counter and totals lines of the directory and archive windows.
#pragma once

#include <string>

#include "tv/view.h"

namespace shell {

class TInfoLine : public tv::TView {
public:
    // `windowColor` is the entry of the owning window's colour table (3 or 5).
    TInfoLine(const tv::TRect& bounds, std::string text, char windowColor);

    void setText(std::string text);
    const std::string& text() const { return text_; }
    void draw() override;
    tv::TPalette getPalette() const override;

private:
    std::string text_;  // code page 437, cut at the line's width when drawn
    char palette_[1];
};

}  // namespace shell
