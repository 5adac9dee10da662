// Menu bar, pull-down menus and the status line.
//
// A menu is a list of items; an item issues a command or opens a sub-menu. Item and title
// texts mark their hot key with ~X~; an item may name a key that issues its command from
// anywhere (shown right-aligned as its key text). Items whose command is disabled are drawn
// greyed and cannot be chosen. The status line shows the items of the definition whose range
// holds the help context of the focused view (or of the highlighted menu item); its keys work
// wherever their command is enabled. Items that do not fit the line are left out, the disabled
// ones first, then the rightmost; their keys still work.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tv/view.h"

namespace tv {

struct TMenu;

struct TMenuItem {
    std::string name;
    std::uint16_t command = 0;
    std::uint16_t keyCode = kbNoKey;
    std::uint16_t helpCtx = hcNoContext;
    std::string keyText;             // the text shown right-aligned, e.g. "Alt+F2"
    std::shared_ptr<TMenu> subMenu;  // set for a sub-menu, then command is 0
    bool disabled = false;           // follows the command set
};

struct TMenu {
    std::vector<TMenuItem> items;
    std::size_t defaultItem = 0;
};

TMenuItem menuItem(std::string name, std::string keyText, std::uint16_t keyCode,
                   std::uint16_t command, std::uint16_t helpCtx);
TMenuItem subMenu(std::string name, std::uint16_t helpCtx, std::vector<TMenuItem> items);

// Common behaviour of the menu bar and the pull-down boxes.
class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent);
    // Runs the menu (modally, from the application's event queue) and returns the chosen
    // command, or 0 when it was left without a choice.
    std::uint16_t execute() override;
    std::uint16_t getHelpCtx() const override;  // the highlighted item's context
    TPalette getPalette() const override;
    TMenu& menu() { return *menu_; }

protected:
    virtual TRect itemRect(std::size_t index) const = 0;  // local bounds of an item
    virtual bool horizontal() const = 0;
    bool itemEnabled(const TMenuItem& item) const;
    int itemAt(TPoint local) const;
    int hotKeyItem(char letter) const;
    // The command of an item anywhere below this menu whose key is keyCode, or 0.
    std::uint16_t keyShortcut(std::uint16_t keyCode) const;
    void drawItem(TDrawBuffer& b, int x, const TMenuItem& item, bool selected, int width);

    std::shared_ptr<TMenu> menu_;
    TMenuView* parentMenu_;
    int current_ = -1;
    bool openOnStart_ = false;  // the bar opens the highlighted title's box at once
    int exitStep_ = 0;          // a box left with Left (-1), Right (+1) or a click outside
    static constexpr int closeAll = 2;

private:
    struct Step {
        bool done = false;          // the menu ends ...
        std::uint16_t command = 0;  // ... with this command (0: none)
    };
    Step keyStep(std::uint16_t keyCode, bool& open);
    Step mouseStep(const TEvent& event, bool& open);
    Step choose(int index, bool& open);  // an item picked by key or mouse
    std::uint16_t openSubMenu(int index);
    void moveCurrent(int step);
};

class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, std::vector<TMenuItem> menus);
    void draw() override;
    // Alt+letter of a title, a click on the bar and cmMenu open the menu; an item's key
    // issues its command when that is enabled.
    void handleEvent(TEvent& event) override;

protected:
    TRect itemRect(std::size_t index) const override;
    bool horizontal() const override { return true; }

private:
    void run(int index, bool open);
};

class TMenuBox : public TMenuView {
public:
    TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent);
    // The bounds a box for menu needs when it opens at `where` inside `limits`.
    static TRect boundsFor(const TMenu& menu, TPoint where, const TRect& limits);
    void draw() override;

protected:
    TRect itemRect(std::size_t index) const override;
    bool horizontal() const override { return false; }
};

struct TStatusItem {
    std::string text;  // ~F1~ marks the key text; an item with no key and command is a hint
    std::uint16_t keyCode = kbNoKey;
    std::uint16_t command = 0;
};

struct TStatusDef {
    std::uint16_t min = 0;
    std::uint16_t max = 0xFFFF;
    std::vector<TStatusItem> items;
};

class TStatusLine : public TView {
public:
    TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);
    void draw() override;
    void handleEvent(TEvent& event) override;
    TPalette getPalette() const override;
    // Chooses the definition for the help context of the topmost modal view's focus.
    void update();

private:
    struct Placed {
        const TStatusItem* item;
        int x;  // the item's first column
        int width;
    };
    // The items shown, in their order, with their places on the line.
    std::vector<Placed> layout() const;
    const TStatusItem* itemAt(int x) const;
    std::vector<TStatusDef> defs_;
    const std::vector<TStatusItem>* items_ = nullptr;
    std::uint16_t shownContext_ = 0xFFFF;
};

}  // namespace tv
