// The application in scripted scenes: menu hot keys, disabled commands, the status line by
// help context, windows moved and resized, list scrolling in one and two columns.
#include <gtest/gtest.h>

#include "tests/tv/scene.h"

namespace tvtest {
namespace {

using namespace tv;

// Records the commands that reach the application.
class CommandApp : public SceneApp {
public:
    explicit CommandApp(StatusLineMaker status = demoStatusLine) : SceneApp(status, demoMenuBar) {}
    void handleEvent(TEvent& event) override {
        if (event.what == evCommand && event.message.command >= cmAlpha &&
            event.message.command <= cmGamma) {
            received.push_back(event.message.command);
            clearEvent(event);
        }
        SceneApp::handleEvent(event);
    }
    std::vector<std::uint16_t> received;
};

TEST(Menu, HotKeysKeysAndMouseIssueCommands) {
    struct Case {
        const char* script;
        std::vector<std::uint16_t> commands;
    } cases[] = {
        {"Alt-E A", {cmAlpha}},               // Alt+title letter, then the item's letter
        {"Alt-Z Enter", {cmGamma}},           // default item of the second menu
        {"F10 Right Down Enter", {cmGamma}},  // the bar from F10, arrows
        {"F10 Enter Down Enter", {cmBeta}},
        {"F2 Alt-F3", {cmAlpha, cmBeta}},   // item keys from anywhere
        {"Alt-E Esc Esc F2", {cmAlpha}},    // Esc closes the box, then the bar
        {"click:2,0 click:3,3", {cmBeta}},  // mouse on the title, then on the item
    };
    for (const auto& c : cases) {
        startScene(std::string(c.script) + " Alt-X");
        CommandApp app;
        app.run();
        EXPECT_EQ(app.received, c.commands) << c.script;
    }
}

TEST(Menu, OpenBoxShowsItemsKeyTextsAndTheItemsHint) {
    startScene("Alt-E F12 Esc Esc Alt-X");
    CommandApp app;
    app.run();
    EXPECT_EQ(app.last().rows(0, 4, 1, 19),
              " Erstes  Zweites\n"
              "┌────────────────┐\n"
              "│ Alpha       F2 │\n"
              "│ Beta    Alt+F3 │\n"
              "└────────────────┘");
    // The highlighted item carries help context 7: its hint replaces the key list.
    EXPECT_EQ(app.last().rows(24, 24), " Hinweis sieben  Alt+X Ende");
}

TEST(Menu, DisabledCommandsAreGreyedAndRefused) {
    startScene("F2 Alt-E Enter Down Enter Alt-E F12 Esc Esc Alt-X");
    CommandApp app;
    TView::disableCommand(cmAlpha);
    app.run();
    // F2 and Enter on the greyed item do nothing; Beta works.
    EXPECT_EQ(app.received, std::vector<std::uint16_t>{cmBeta});
    const Snapshot& s = app.last();
    EXPECT_EQ(s.attr(2, 2), 0x28u);  // Alpha highlighted but disabled
    EXPECT_EQ(s.attr(2, 3), 0x70u);  // Beta normal
}

TEST(StatusLine, ItemsFollowTheCommandSet) {
    startScene("F12 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    TView::disableCommand(cmMenu);
    app.run();
    EXPECT_EQ(app.last().rows(24, 24), " Alt+X Ende  F10 Menü");
    EXPECT_EQ(app.last().attr(1, 24), 0x74u);   // hot key of an enabled item
    EXPECT_EQ(app.last().attr(14, 24), 0x78u);  // a disabled item is greyed
}

// " F2 Alpha  Alt+X Ende": an item that issues cmAlpha before the one that quits.
std::unique_ptr<TStatusLine> alphaStatusLine(TRect screen) {
    screen.a.y = screen.b.y - 1;
    return std::make_unique<TStatusLine>(
        screen,
        std::vector<TStatusDef>{
            {0, 0xFFFF, {{"~F2~ Alpha", kbF2, cmAlpha}, {"~Alt+X~ Ende", kbAltX, cmQuit}}}});
}

TEST(StatusLine, AClickOnAnItemIssuesItsCommand) {
    startScene("click:3,24 click:13,24");
    CommandApp app(alphaStatusLine);
    app.run();
    EXPECT_EQ(app.received, std::vector<std::uint16_t>{cmAlpha});
    EXPECT_EQ(app.endState, cmQuit);
}

// Six items of 96 columns with their blanks: one item more than the line holds.
std::unique_ptr<TStatusLine> crowdedStatusLine(TRect screen) {
    screen.a.y = screen.b.y - 1;
    return std::make_unique<TStatusLine>(
        screen, std::vector<TStatusDef>{{0,
                                         0xFFFF,
                                         {{"~F2~ Alpha Alpha", kbF2, cmAlpha},
                                          {"~F3~ Beta Beta B", kbF3, cmBeta},
                                          {"~Alt+X~ Ende Ende", kbAltX, cmQuit},
                                          {"~F4~ Beta again", kbF4, cmBeta},
                                          {"~F5~ Alpha again", kbF5, cmAlpha},
                                          {"~F6~ Gamma Gamma", kbF6, cmGamma}}}});
}

// What does not fit is left out, a disabled item before any enabled one, else the rightmost;
// clicks follow the items as shown, and the keys of items left out still work.
TEST(StatusLine, ItemsThatDoNotFitAreLeftOut) {
    startScene("F12 click:70,24 F6 Alt-X");
    CommandApp app(crowdedStatusLine);
    app.run();
    EXPECT_EQ(app.snapshots[0].rows(24, 24),
              " F2 Alpha Alpha  F3 Beta Beta B  Alt+X Ende Ende  F4 Beta again  F5 Alpha again");
    EXPECT_EQ(app.received, (std::vector<std::uint16_t>{cmAlpha, cmGamma}));

    startScene("F12 click:5,24 Alt-X");
    CommandApp withoutBeta(crowdedStatusLine);
    TView::disableCommand(cmBeta);
    withoutBeta.run();
    TView::enableCommand(cmBeta);
    EXPECT_EQ(withoutBeta.snapshots[0].rows(24, 24),
              " F2 Alpha Alpha  Alt+X Ende Ende  F5 Alpha again  F6 Gamma Gamma");
    EXPECT_EQ(withoutBeta.received, std::vector<std::uint16_t>{cmAlpha});
}

TEST(StatusLine, FollowsTheHelpContextOfTheFocusedView) {
    startScene("F12 Alt-Z F12 Esc Esc Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    auto* w = app.deskTop->insert(std::make_unique<TWindow>(TRect(10, 3, 40, 10), "Fenster", 0));
    w->helpCtx = 7;
    app.run();
    EXPECT_EQ(app.snapshots[0].rows(24, 24), " Hinweis sieben  Alt+X Ende");
    // With a menu open the highlighted item's context (0) holds: the default items.
    EXPECT_EQ(app.snapshots[1].rows(24, 24), " Alt+X Ende  F10 Menü");
}

// The terminal reports the mouse while an application exists, but not while a program it
// started may read the terminal.
TEST(Application, ReportsTheMouseWhileItExistsButNotAroundItsPrograms) {
    startScene("Alt-X");
    {
        SceneApp app(demoStatusLine, demoMenuBar);
        EXPECT_TRUE(console::MouseReporting());
        {
            const TProgramRun program;
            EXPECT_FALSE(console::MouseReporting());
        }
        EXPECT_TRUE(console::MouseReporting());
        app.run();
    }
    EXPECT_FALSE(console::MouseReporting());
}

TEST(Window, MovesAndResizesWithKeyboardAndMouse) {
    // The window starts at (10,3)-(40,10) of the desktop (screen rows 4-10).
    startScene("F12 drag:10,4,20,6 F12 drag:49,12,59,14 F12 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    auto* w = app.deskTop->insert(std::make_unique<TWindow>(TRect(10, 3, 40, 10), "Fenster", 1));
    app.run();
    EXPECT_EQ(app.snapshots[0].rows(4, 4, 10, 40), "╔═[■]═════ Fenster ════1═[↑]═╗");
    EXPECT_EQ(app.snapshots[1].rows(6, 6, 20, 50), "╔═[■]═════ Fenster ════1═[↑]═╗");
    EXPECT_EQ(w->getBounds(), TRect(20, 5, 60, 14));
    EXPECT_EQ(app.snapshots[2].rows(14, 14, 20, 60), "╚═════════════════════════════════════─┘");
    // The shadow: two columns right of the window, one row below it.
    EXPECT_EQ(app.snapshots[2].attr(60, 8), 0x08u);
    EXPECT_EQ(app.snapshots[2].attr(23, 15), 0x08u);
    EXPECT_EQ(app.snapshots[2].attr(21, 15), 0x17u);
}

TEST(Window, KeyboardMoveModeAndZoom) {
    startScene("Right Right Down Enter F12 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    auto* w = app.deskTop->insert(std::make_unique<TWindow>(TRect(10, 3, 40, 10), "Fenster", 1));
    app.putEvent(TEvent::command(cmResize));
    app.run();
    EXPECT_EQ(w->getBounds(), TRect(12, 4, 42, 11));
    w->zoom();
    EXPECT_EQ(w->getBounds(), TRect(0, 0, 80, 23));
}

TEST(Window, AClickBringsAWindowToTheFrontAndFrameControlsAreOptional) {
    startScene("F12 click:12,5 F12 drag:22,2,30,10 F12 Alt-1 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    auto* lower = app.deskTop->insert(std::make_unique<TWindow>(TRect(10, 3, 40, 10), "Unten", 1));
    auto* upper = app.deskTop->insert(std::make_unique<TWindow>(TRect(20, 1, 50, 8), "Oben", 2));
    upper->flags = 0;  // no icons; it cannot be moved or resized
    app.run();
    // First the upper window is active (double frame) and covers the lower one.
    EXPECT_EQ(app.snapshots[0].rows(2, 2, 20, 50), "╔═══════════ Oben ═════════2═╗");
    EXPECT_EQ(app.snapshots[0].rows(4, 4, 10, 21), "┌─────────║");
    // A click on the lower window selects it and brings it to the front.
    EXPECT_EQ(app.snapshots[1].rows(4, 4, 10, 40), "╔═[■]══════ Unten ═════1═[↑]═╗");
    EXPECT_EQ(app.snapshots[1].rows(2, 2, 20, 50), "┌─────────── Oben ─────────2─┐");
    // A press on the title of the other selects it again; without frame controls it does
    // not move. Alt+1 selects window 1 again.
    EXPECT_EQ(app.deskTop->current, lower);
    EXPECT_EQ(app.snapshots[2].rows(2, 2, 20, 50), "╔═══════════ Oben ═════════2═╗");
    EXPECT_EQ(upper->getBounds(), TRect(20, 1, 50, 8));
    EXPECT_EQ(lower->getBounds(), TRect(10, 3, 40, 10));
}

TEST(Window, NextAndPreviousCycleTheWindows) {
    startScene("Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    TWindow* w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = app.deskTop->insert(std::make_unique<TWindow>(TRect(i, i, 30 + i, 10 + i), "W", 0));
    EXPECT_EQ(app.deskTop->current, w[2]);
    app.putEvent(TEvent::command(cmNext));  // the bottom one comes to the top
    TEvent e;
    app.getEvent(e);
    app.handleEvent(e);
    EXPECT_EQ(app.deskTop->current, w[0]);
    app.putEvent(TEvent::command(cmPrev));  // the top one goes to the bottom
    app.getEvent(e);
    app.handleEvent(e);
    EXPECT_EQ(app.deskTop->current, w[2]);
    EXPECT_EQ(app.deskTop->children()[1], w[0]);  // just above the background
    app.run();
}

// A list box in a window maps its colours into the window's palette.
struct TWindowListBox : TListBox {
    using TListBox::TListBox;
    TPalette getPalette() const override { return {"\x06\x06\x07\x01\x02", 5}; }
};

// A window with a list box of 30 lines "Zeile 0" .. "Zeile 29" in 4 rows.
struct ListScene {
    TWindow* window;
    TListBox* list;
    ListScene(SceneApp& app, int columns) {
        window = app.deskTop->insert(std::make_unique<TWindow>(TRect(0, 0, 40, 6), "Liste", 0));
        TScrollBar* bar = window->standardScrollBar(true, false);
        list = window->insert(std::make_unique<TWindowListBox>(TRect(1, 1, 39, 5), columns, bar));
        std::vector<std::string> lines;
        for (int i = 0; i < 30; ++i) lines.push_back("Zeile " + std::to_string(i));
        list->newList(std::move(lines));
    }
};

TEST(ListBox, ScrollsInOneColumn) {
    startScene("Down Down Down Down F12 PgDn F12 Ctrl-PgDn F12 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    ListScene scene(app, 1);
    app.run();
    EXPECT_EQ(app.snapshots[0].rows(2, 5, 1, 20), " Zeile 1\n Zeile 2\n Zeile 3\n Zeile 4");
    EXPECT_EQ(scene.list->focused, 29);
    EXPECT_EQ(app.snapshots[1].rows(2, 5, 1, 20), " Zeile 5\n Zeile 6\n Zeile 7\n Zeile 8");
    EXPECT_EQ(app.snapshots[2].rows(2, 5, 1, 20), " Zeile 26\n Zeile 27\n Zeile 28\n Zeile 29");
    EXPECT_EQ(app.snapshots[2].attr(2, 5), 0x30u);  // the focused line
}

// A menu opened and closed leaves the window selected: the next click reaches the list at
// once, whether the menu was opened with the mouse or from the keyboard.
TEST(ListBox, AClickAfterAMenuReachesTheList) {
    for (const char* menu : {"click:2,0 Esc Esc", "F10 Down Esc Esc"}) {
        startScene(std::string(menu) + " click:5,4 Alt-X");
        SceneApp app(demoStatusLine, demoMenuBar);
        ListScene scene(app, 1);
        app.run();
        EXPECT_EQ(scene.list->focused, 2) << menu;
    }
}

TEST(ListBox, FillsTwoColumnsTopToBottomAndScrollsByColumns) {
    startScene("F12 Right Right F12 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    ListScene scene(app, 2);
    app.run();
    EXPECT_EQ(app.snapshots[0].rows(2, 3, 1, 39),
              " Zeile 0           │ Zeile 4\n"
              " Zeile 1           │ Zeile 5");
    EXPECT_EQ(scene.list->focused, 8);
    EXPECT_EQ(app.snapshots[1].rows(2, 3, 1, 39),
              " Zeile 4           │ Zeile 8\n"
              " Zeile 5           │ Zeile 9");
}

TEST(ListBox, FollowsDragsAndClicksOnItsScrollBar) {
    // The bar is column 39, rows 2-5: up arrow, a track of two cells, down arrow.
    startScene("drag:39,3,39,4 F12 click:39,2 click:39,2 click:39,5 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    ListScene scene(app, 1);
    app.run();
    EXPECT_EQ(app.snapshots[0].rows(5, 5, 1, 20), " Zeile 29");  // dragged to the end
    EXPECT_EQ(scene.list->focused, 28);                          // up, up, down
}

TEST(ListBox, SpaceAndDoubleClickSelectTheFocusedItem) {
    startScene("Down Space dblclick:3,4 Alt-X");
    SceneApp app(demoStatusLine, demoMenuBar);
    ListScene scene(app, 1);
    struct Listener : TView {
        Listener() : TView(TRect(0, 0, 0, 0)) { eventMask = evBroadcast; }
        void handleEvent(TEvent& e) override {
            if (e.message.command == cmListItemSelected)
                chosen.push_back(static_cast<TListViewer*>(e.message.infoPtr)->focused);
        }
        std::vector<int> chosen;
    };
    auto* listener = scene.window->insert(std::make_unique<Listener>());
    app.run();
    EXPECT_EQ(listener->chosen, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tvtest
