// The key-script notation, token by token.
#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace console {
namespace {

// The key typed ahead ("ahead:").
ScriptItem Ahead(ScriptItem item) {
    // The item arrives by value, so the flag goes on a copy and the call can stand inside a table
    // row.
    item.typedAhead = true;
    return item;
}

// Sets the kind and the time and leaves the other fields as ScriptItem makes them, so an expected
// wait carries no key or mouse data of its own.
ScriptItem Wait(unsigned ms) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::Wait;
    item.waitMs = ms;
    return item;
}

// An empty item list is a valid result: a pair of quotes with nothing between them, or only
// blanks, parses to no items and no error.
struct ParseCase {
    const char* text;
    std::vector<ScriptItem> items;
};

// A key word holds the scan code in its high byte and the character in its low byte. "J" gives
// 0x244A and "j" gives 0x246A: same key, but the capital brings kShiftLeft along without being
// asked. With Alt the low byte is 0, so Alt-X is 0x2D00. A character such as ü has no scan code
// here, only its code page 437 byte, 0x0081.
TEST(KeyScriptTest, ParsesEveryKindOfToken) {
    // One mouse token can stand for several events. A click is a press and a release with no
    // buttons left, a dblclick is two such pairs with the double-click flag on the second press
    // only, and a drag is a press, one move with the button held, and a release at the end point.
    const ParseCase cases[] = {
        {"J", {KeyItem(0x244A, kShiftLeft)}},
        {"j 5 + /",
         {KeyItem(0x246A), KeyItem(0x0635), KeyItem(0x0D2B, kShiftLeft), KeyItem(0x352F)}},
        {"Enter Esc Tab Space Backspace",
         {KeyItem(kbEnter), KeyItem(kbEsc), KeyItem(kbTab), KeyItem(kbSpace), KeyItem(kbBack)}},
        {"ESC enter", {KeyItem(kbEsc), KeyItem(kbEnter)}},
        {"Ins Del Home End PgUp PgDn",
         {KeyItem(kbIns), KeyItem(kbDel), KeyItem(kbHome), KeyItem(kbEnd), KeyItem(kbPgUp),
          KeyItem(kbPgDn)}},
        {"Up Down Left Right", {KeyItem(kbUp), KeyItem(kbDown), KeyItem(kbLeft), KeyItem(kbRight)}},
        {"Gray+ Gray- Gray*", {KeyItem(kbGrayPlus), KeyItem(kbGrayMinus), KeyItem(kbGrayStar)}},
        {"F1 F10 F11 F12", {KeyItem(kbF1), KeyItem(kbF10), KeyItem(kbF11), KeyItem(kbF12)}},
        {"Shift-Tab Shift-F1 Shift-Ins",
         {KeyItem(kbShiftTab, kShiftLeft), KeyItem(0x5400, kShiftLeft),
          KeyItem(kbIns, kShiftLeft)}},
        {"Ctrl-F4 Ctrl-A ctrl-y Ctrl-Left Ctrl-Enter",
         {KeyItem(kbCtrlF4, kShiftCtrl), KeyItem(0x1E01, kShiftCtrl), KeyItem(0x1519, kShiftCtrl),
          KeyItem(kbCtrlLeft, kShiftCtrl), KeyItem(kbCtrlEnter, kShiftCtrl)}},
        {"Alt-X Alt-q Alt-1 Alt-F2 Alt-F12",
         {KeyItem(0x2D00, kShiftAlt), KeyItem(0x1000, kShiftAlt), KeyItem(0x7800, kShiftAlt),
          KeyItem(0x6900, kShiftAlt), KeyItem(0x8C00, kShiftAlt)}},
        {"\"Ab 1\"",
         {KeyItem(0x1E41, kShiftLeft), KeyItem(0x3062), KeyItem(kbSpace), KeyItem(0x0231)}},
        {R"("a\"\\")", {KeyItem(0x1E61), KeyItem(0x2822, kShiftLeft), KeyItem(0x2B5C)}},
        {"\"Grü\" ä",
         {KeyItem(0x2247, kShiftLeft), KeyItem(0x1372), KeyItem(0x0081), KeyItem(0x0084)}},
        {"\"\"", {}},
        {"ahead:Esc ahead:a", {Ahead(KeyItem(kbEsc)), Ahead(KeyItem(0x1E61))}},
        {"click:0,0 rclick:79,24",
         {MouseItem(EventKind::MouseDown, 0, 0, kMouseLeft), MouseItem(EventKind::MouseUp, 0, 0, 0),
          MouseItem(EventKind::MouseDown, 79, 24, kMouseRight),
          MouseItem(EventKind::MouseUp, 79, 24, 0)}},
        {"dblclick:5,6",
         {MouseItem(EventKind::MouseDown, 5, 6, kMouseLeft), MouseItem(EventKind::MouseUp, 5, 6, 0),
          MouseItem(EventKind::MouseDown, 5, 6, kMouseLeft, true),
          MouseItem(EventKind::MouseUp, 5, 6, 0)}},
        {"drag:1,2,30,4 move:7,8",
         {MouseItem(EventKind::MouseDown, 1, 2, kMouseLeft),
          MouseItem(EventKind::MouseMove, 30, 4, kMouseLeft),
          MouseItem(EventKind::MouseUp, 30, 4, 0), MouseItem(EventKind::MouseMove, 7, 8, 0)}},
        {"wait:250 x", {Wait(250), KeyItem(0x2D78)}},
        {"  \t\n", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyScript script = ParseKeyScript(c.text);
        // A failed check here does not stop the row, so the error text and the differing items are
        // reported together.
        EXPECT_EQ(script.error, "");
        EXPECT_EQ(script.items, c.items);
    }
}

// The message quotes the whole token as written, with its quotes or prefix. Coordinates count from
// 0, so 79,24 is the last cell, and column 80 or row 25 is refused. The ahead: prefix works on a
// key but is refused on a click.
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
        // A script is taken whole or not at all: in "Enter Foo" the first token is good, yet its
        // item is dropped with the error.
        EXPECT_TRUE(script.items.empty());
    }
}

}  // namespace
}  // namespace console
