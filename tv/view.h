// The view: a rectangle of the screen that draws itself and handles events.
//
// Every element of the user interface is a TView in a tree of groups (group.h). A view's
// bounds are relative to its owner; it draws through write* into the framework's screen,
// clipped to itself and to every owner. Colours are palette indexes mapped through the
// palettes of the view and of each owner up to the application, which gives the attribute.
// Drawing is deferred: drawView() asks for a repaint, which the event loop performs in
// z-order before it waits for the next event, so views on top and shadows stay intact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/console/console.h"
#include "tv/events.h"
#include "tv/geometry.h"
#include "tv/text.h"

namespace tv {

class TGroup;

// clang-format off
// State flags.
enum : std::uint16_t {
    sfVisible = 0x001,
    sfCursorVis = 0x002,  // the cursor shows at `cursor` while the view has the focus
    sfCursorIns = 0x004,  // a block cursor (overwrite mode)
    sfShadow = 0x008,     // a shadow falls right of and below the view
    sfActive = 0x010,     // the view belongs to the active window
    sfSelected = 0x020,   // the current view of its owner
    sfFocused = 0x040,    // selected, and every owner is too: it gets the keys
    sfDragging = 0x080,   // being moved or resized
    sfDisabled = 0x100,   // takes no keys, commands or clicks
    sfModal = 0x200,      // running in execView
};
// Option flags.
enum : std::uint16_t {
    ofSelectable = 0x001,
    ofTopSelect = 0x002,    // selecting it brings it to the top (windows)
    ofFirstClick = 0x004,   // the click that selects it is also handled by it
    ofPreProcess = 0x010,   // sees focused events before the current view
    ofPostProcess = 0x020,  // and after it
    ofTileable = 0x080,
    ofCenterX = 0x100, ofCenterY = 0x200, ofCentered = 0x300,  // placed when inserted
};
// Grow modes: which edges follow the owner's bottom-right corner when it changes size.
enum : std::uint8_t {
    gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08, gfGrowAll = 0x0F,
    gfGrowRel = 0x10,  // keeps its relative place instead
};
// Drag modes.
enum : std::uint8_t { dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitAll = 0xF0 };
// clang-format on

inline constexpr std::uint16_t hcNoContext = 0;

// A palette maps a view's colour index (1-based) to an index of its owner's palette; the
// application's palette holds attribute bytes. An empty palette passes indexes through.
using TPalette = std::string_view;

// A value of a dialog's data record: a string for input lines, a number for clusters.
using TDataField = std::variant<std::uint16_t, std::string>;
using TDataRecord = std::vector<TDataField>;
// The string or number at index of a record; "" or 0 when absent or of the other kind.
std::string dataText(const TDataRecord& record, std::size_t index);
std::uint16_t dataNumber(const TDataRecord& record, std::size_t index);

// A screen cell: code page 437 character and attribute, as the console layer holds it.
using TCell = console::Cell;

// One line of cells composed before it is written.
class TDrawBuffer {
public:
    static constexpr int maxWidth = 132;
    void moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count);
    void moveStr(int indent, std::string_view text, std::uint8_t attr);
    // Text with ~X~ marks: the marked letters in hotAttr, the rest in attr.
    void moveCStr(int indent, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr);
    void putAttribute(int indent, std::uint8_t attr);
    void putChar(int indent, std::uint8_t ch);
    const TCell* cells() const { return cells_; }

private:
    TCell cells_[maxWidth];
};

class TView {
public:
    explicit TView(const TRect& bounds);
    virtual ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    // --- geometry
    TRect getBounds() const;
    TRect getExtent() const { return {0, 0, size.x, size.y}; }
    void locate(const TRect& bounds);
    void moveTo(int x, int y);
    void growTo(int x, int y);
    virtual void changeBounds(const TRect& bounds);
    virtual void sizeLimits(TPoint& min, TPoint& max);
    void calcBounds(TRect& bounds, TPoint delta);
    TPoint makeGlobal(TPoint local) const;
    TPoint makeLocal(TPoint global) const;
    bool mouseInView(TPoint globalWhere) const;

    // --- drawing
    virtual void draw();
    void drawView();  // requests a repaint
    virtual TPalette getPalette() const;
    std::uint8_t getColor(std::uint16_t index) const;  // index of this view's palette
    void writeChar(int x, int y, std::uint8_t ch, std::uint8_t color, int count);
    void writeStr(int x, int y, std::string_view text, std::uint8_t color);
    // The first width cells of buffer on each of the rows y .. y+height-1.
    void writeLine(int x, int y, int width, int height, const TDrawBuffer& buffer);
    void setCursor(int x, int y);
    void showCursor();
    void hideCursor();
    void normalCursor();
    void blockCursor();

    // --- state and events
    virtual void setState(std::uint16_t flag, bool enable);
    bool getState(std::uint16_t flag) const { return (state & flag) == flag; }
    virtual void handleEvent(TEvent& event);
    virtual void getEvent(TEvent& event);
    virtual void putEvent(const TEvent& event);
    void clearEvent(TEvent& event);
    virtual std::uint16_t execute();
    virtual void endModal(std::uint16_t command);
    virtual bool valid(std::uint16_t command);
    virtual std::uint16_t getHelpCtx() const;
    void show();
    void hide();
    void select();
    void makeFirst();  // to the top of the owner's z-order
    bool focus();
    // Moves or resizes the view with the mouse (from a mouse-down) or with the arrow keys
    // (from a key event: arrows move, Shift+arrows resize, Enter keeps, Esc restores).
    void dragView(TEvent& event, std::uint8_t mode, const TRect& limits, TPoint minSize,
                  TPoint maxSize);
    // Waits for the next mouse event of the kinds in mask; false when the button went up.
    bool mouseEvent(TEvent& event, std::uint16_t mask);

    // --- commands (the set lives in the application)
    static bool commandEnabled(std::uint16_t command);
    static void enableCommand(std::uint16_t command);
    static void disableCommand(std::uint16_t command);
    static void enableCommands(const TCommandSet& commands);
    static void disableCommands(const TCommandSet& commands);
    static void getCommands(TCommandSet& commands);
    static void setCommands(const TCommandSet& commands);

    // --- dialog data (views that hold a value in a dialog's data record)
    virtual bool hasData() const { return false; }
    virtual TDataField dataValue() const { return std::uint16_t{0}; }
    virtual void setDataValue(const TDataField&) {}

    TGroup* owner = nullptr;
    TPoint origin;
    TPoint size;
    TPoint cursor;
    std::uint8_t growMode = 0;
    std::uint8_t dragMode = dmLimitAll;  // dragged views stay inside their owner
    std::uint16_t helpCtx = hcNoContext;
    std::uint16_t state = sfVisible;
    std::uint16_t options = 0;
    std::uint16_t eventMask = evMouseDown | evKeyDown | evCommand;

private:
    // The part of a row of this view (local x .. x+width) that is visible on the screen.
    bool clipRow(int& x, int& y, int& width, int& skip) const;
};

// Sends an event to receiver directly and returns the pointer the receiver left in
// event.message.infoPtr when it handled it (nullptr otherwise).
void* message(TView* receiver, std::uint16_t what, std::uint16_t command, void* info);

}  // namespace tv
