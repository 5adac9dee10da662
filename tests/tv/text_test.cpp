// Static, parameterised and formatted text; scrollers following their scroll bars.
#include <gtest/gtest.h>

#include "tests/tv/scene.h"

namespace tvtest {
namespace {

using namespace tv;

// "A.TXT" has five characters, so %-12s adds seven blanks before the literal one; %5d pads on the
// left and %05d does so with zeros.
TEST(FormatText, FillsFieldsInThePrintfManner) {
    struct Case {
        const char* format;
        std::vector<TFormatArg> args;
        const char* expected;
    } cases[] = {
        {"%-12s ist kein HB-Archiv", {"A.TXT"}, "A.TXT        ist kein HB-Archiv"},
        {" %12s|", {"ARC.HBX"}, "      ARC.HBX|"},
        {"Dateien: %-5d Bytes: %-9d|", {3, 123456789}, "Dateien: 3     Bytes: 123456789|"},
        {"%5d|%05d|%x|%c|%%", {42, 42, 255, 'Z'}, "   42|00042|ff|Z|%"},
        {"%.3s|%s|%d", {"abcdef"}, "abc||"},  // missing arguments: empty fields
        {"%d", {"text"}, ""},                 // a mismatched one too
        {"HBX %-3s oder", {"2.3"}, "HBX 2.3 oder"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatText(c.format, c.args), c.expected) << c.format;
}

TEST(StaticText, WrapsWordsCentresAndBreaksLines) {
    startScene("F12");
    SceneApp app;
    // The first line has 23 characters and the view is 20 wide, so it breaks before "Satz". The
    // leading \x03 centres its line: (20 - 5) / 2 puts seven blanks before "Mitte".
    app.deskTop->insert(std::make_unique<TStaticText>(
        TRect(0, 0, 20, 5), cp("Ein etwas längerer Satz\n\x03Mitte\nEnde")));
    auto* param = app.deskTop->insert(std::make_unique<TParamText>(TRect(30, 0, 60, 1)));
    // The formatted text is 34 characters long but the view has one row of 30, so "Verzeichnis"
    // drops out of the expected row.
    param->setText(" %-12s ist kein Verzeichnis", {"SUB"});
    TEvent event;
    // One call is enough: it fetches the F12 and takes the snapshot, with no need for handleEvent.
    app.getEvent(event);
    EXPECT_EQ(app.last().rows(0, 3, 0, 20), "Ein etwas längerer\nSatz\n       Mitte\nEnde");
    EXPECT_EQ(app.last().rows(0, 0, 30, 60), " SUB          ist kein");
}

// A scroller over a 100 x 50 area whose cells show their own coordinates.
class TGridScroller : public TScroller {
public:
    using TScroller::TScroller;
    void draw() override {
        for (int y = 0; y < size.y; ++y) {
            TDrawBuffer b;
            // Blanks fill the whole width first, so a shorter label leaves nothing of a longer one
            // behind after scrolling.
            b.moveChar(0, ' ', getColor(1), size.x);
            b.moveStr(0, formatText("%d/%d", {delta.x, delta.y + y}), 0);
            writeLine(0, y, size.x, 1, b);
        }
    }
};

TEST(Scroller, FollowsItsScrollBarsByKeyboardAndMouse) {
    // Three Downs and two Rights lead to 2/3. The window is 8 high and its inside 6, so PgDn moves
    // by 5 to 2/8; the click on the right border's top arrow goes back one to 2/7.
    startScene("Down Down Down Right Right F12 PgDn F12 click:39,1 F12");
    SceneApp app;
    auto* window = app.deskTop->insert(std::make_unique<TWindow>(TRect(0, 0, 40, 8), "Gitter", 0));
    TScrollBar* h = window->standardScrollBar(false, true);
    TScrollBar* v = window->standardScrollBar(true, true);
    TRect inside = window->getExtent();
    inside.grow(-1, -1);
    // The scroll bars must exist before the grid, which gets them in its constructor; the window
    // owns all three, and the pointers here only watch.
    auto* grid = window->insert(std::make_unique<TGridScroller>(inside, h, v));
    grid->setLimit(100, 50);
    // The bound of 50 ends the loop even if an F12 gets lost, where waiting for three snapshots
    // alone could hang.
    for (int i = 0; i < 50 && app.snapshots.size() < 3; ++i) {
        TEvent event;
        app.getEvent(event);
        app.handleEvent(event);
    }
    EXPECT_EQ(app.snapshots[0].rows(1, 1, 1, 10), "2/3");
    EXPECT_EQ(app.snapshots[1].rows(1, 1, 1, 10), "2/8");  // a page is the height less one
    EXPECT_EQ(app.snapshots[2].rows(1, 1, 1, 10), "2/7");  // the up arrow
    EXPECT_EQ(grid->delta, (TPoint{2, 7}));
}

}  // namespace
}  // namespace tvtest
