// Input-line histories: what was entered before, kept by history id for the program's run.
//
// A THistory sits right of its input line; a click on it, or Down while the line has the
// focus, drops down the earlier entries (the latest first). Enter or a double click copies
// the chosen one into the line, Esc closes the list.
#pragma once

#include <string>
#include <vector>

#include "tv/view.h"

namespace tv {

class TInputLine;

// Adds an entry (an equal older one moves to the end); at most 10 entries per id.
void historyAdd(std::uint8_t id, const std::string& text);
const std::vector<std::string>& historyOf(std::uint8_t id);  // oldest first

class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId);
    void draw() override;
    void handleEvent(TEvent& event) override;
    TPalette getPalette() const override;  // 1 arrow, 2 sides

    TInputLine* link;
    std::uint8_t historyId;

private:
    void dropDown();
};

}  // namespace tv
