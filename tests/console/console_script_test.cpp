// The key-script notation, token by token.
#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace console {
namespace {

ScriptItem Key(KeyCode key, uint8_t shift = 0, bool ahead = false) {
    ScriptItem item;
    item.event.kind = EventKind::Key;
    item.event.key = key;
    item.event.shift = shift;
    item.typedAhead = ahead;
    return item;
}

ScriptItem Mouse(EventKind kind, int column, int row, uint8_t buttons, bool doubleClick = false) {
    ScriptItem item;
    item.event.kind = kind;
    item.event.column = column;
    item.event.row = row;
    item.event.buttons = buttons;
    item.event.doubleClick = doubleClick;
    return item;
}

ScriptItem Wait(unsigned ms) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::Wait;
    item.waitMs = ms;
    return item;
}

struct ParseCase {
    const char* text;
    std::vector<ScriptItem> items;
};

TEST(KeyScriptTest, ParsesEveryKindOfToken) {
    const ParseCase cases[] = {
        {"J", {Key(0x244A, kShiftLeft)}},
        {"j 5 + /", {Key(0x246A), Key(0x0635), Key(0x0D2B, kShiftLeft), Key(0x352F)}},
        {"Enter Esc Tab Space Backspace",
         {Key(kbEnter), Key(kbEsc), Key(kbTab), Key(kbSpace), Key(kbBack)}},
        {"ESC enter", {Key(kbEsc), Key(kbEnter)}},
        {"Ins Del Home End PgUp PgDn",
         {Key(kbIns), Key(kbDel), Key(kbHome), Key(kbEnd), Key(kbPgUp), Key(kbPgDn)}},
        {"Up Down Left Right", {Key(kbUp), Key(kbDown), Key(kbLeft), Key(kbRight)}},
        {"Gray+ Gray- Gray*", {Key(kbGrayPlus), Key(kbGrayMinus), Key(kbGrayStar)}},
        {"F1 F10 F11 F12", {Key(kbF1), Key(kbF10), Key(kbF11), Key(kbF12)}},
        {"Shift-Tab Shift-F1 Shift-Ins",
         {Key(kbShiftTab, kShiftLeft), Key(0x5400, kShiftLeft), Key(kbIns, kShiftLeft)}},
        {"Ctrl-F4 Ctrl-A ctrl-y Ctrl-Left Ctrl-Enter",
         {Key(kbCtrlF4, kShiftCtrl), Key(0x1E01, kShiftCtrl), Key(0x1519, kShiftCtrl),
          Key(kbCtrlLeft, kShiftCtrl), Key(kbCtrlEnter, kShiftCtrl)}},
        {"Alt-X Alt-q Alt-1 Alt-F2 Alt-F12",
         {Key(0x2D00, kShiftAlt), Key(0x1000, kShiftAlt), Key(0x7800, kShiftAlt),
          Key(0x6900, kShiftAlt), Key(0x8C00, kShiftAlt)}},
        {"\"Ab 1\"", {Key(0x1E41, kShiftLeft), Key(0x3062), Key(kbSpace), Key(0x0231)}},
        {R"("a\"\\")", {Key(0x1E61), Key(0x2822, kShiftLeft), Key(0x2B5C)}},
        {"\"Grü\" ä", {Key(0x2247, kShiftLeft), Key(0x1372), Key(0x0081), Key(0x0084)}},
        {"\"\"", {}},
        {"ahead:Esc ahead:a", {Key(kbEsc, 0, true), Key(0x1E61, 0, true)}},
        {"click:0,0 rclick:79,24",
         {Mouse(EventKind::MouseDown, 0, 0, kMouseLeft), Mouse(EventKind::MouseUp, 0, 0, 0),
          Mouse(EventKind::MouseDown, 79, 24, kMouseRight), Mouse(EventKind::MouseUp, 79, 24, 0)}},
        {"dblclick:5,6",
         {Mouse(EventKind::MouseDown, 5, 6, kMouseLeft), Mouse(EventKind::MouseUp, 5, 6, 0),
          Mouse(EventKind::MouseDown, 5, 6, kMouseLeft, true), Mouse(EventKind::MouseUp, 5, 6, 0)}},
        {"drag:1,2,30,4 move:7,8",
         {Mouse(EventKind::MouseDown, 1, 2, kMouseLeft),
          Mouse(EventKind::MouseMove, 30, 4, kMouseLeft), Mouse(EventKind::MouseUp, 30, 4, 0),
          Mouse(EventKind::MouseMove, 7, 8, 0)}},
        {"wait:250 x", {Wait(250), Key(0x2D78)}},
        {"  \t\n", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyScript script = ParseKeyScript(c.text);
        EXPECT_EQ(script.error, "");
        EXPECT_EQ(script.items, c.items);
    }
}

TEST(KeyScriptTest, RejectsBadTokensByName) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Enter Foo", "bad key token: Foo"},
        {"F13", "bad key token: F13"},
        {"F0", "bad key token: F0"},
        {"Ctrl-5", "bad key token: Ctrl-5"},
        {"Shift-+", "bad key token: Shift-+"},
        {"Ctrl-Esc", "bad key token: Ctrl-Esc"},
        {"Alt-", "bad key token: Alt-"},
        {"\"open", "bad key token: \"open"},
        {R"("bad\q")", R"(bad key token: "bad\q")"},
        {"\"a\"b", "bad key token: \"a\"b"},
        {"click:80,0", "bad key token: click:80,0"},
        {"click:1,25", "bad key token: click:1,25"},
        {"click:-1,0", "bad key token: click:-1,0"},
        {"click:1", "bad key token: click:1"},
        {"drag:1,2,3", "bad key token: drag:1,2,3"},
        {"wait:x", "bad key token: wait:x"},
        {"ahead:click:1,1", "bad key token: ahead:click:1,1"},
        {"hover:1,1", "bad key token: hover:1,1"},
        {"€", "bad key token: €"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyScript script = ParseKeyScript(c.text);
        EXPECT_EQ(script.error, c.error);
        EXPECT_TRUE(script.items.empty());
    }
}

}  // namespace
}  // namespace console
