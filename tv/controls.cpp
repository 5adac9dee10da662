/*
 * Implements the controls of a dialog: each draws itself row by row through a TDrawBuffer and
 * turns clicks and keys into a change of its own value, a command or a move of the focus. Handlers
 * call the base class first, with the disabled button's click as the exception, and clear an event
 * they have used so that other views leave it alone. Hot keys go through one shared test, which
 * accepts a bare letter only where the calling control allows it. Buttons and labels also follow
 * broadcasts, to track the command set and the focus of a linked control.
 */
#include "tv/controls.h"

#include <algorithm>
#include <cctype>

#include "tv/group.h"

namespace tv {
namespace {

// Alt+letter of the hot key, or the letter alone where the caller allows it.
bool isHotKeyPress(char hot, const TEvent& event, bool plainLetterAllowed) {
    // A zero hot key means the text has none; without this test it could be compared with keys
    // that carry no character.
    if (!hot) return false;
    if (event.keyDown.keyCode == altKeyOf(hot)) return true;
    // Only the typed letter is raised to upper case, so hot has to be upper case already for a
    // bare letter to match. The casts to unsigned char keep std::toupper defined for characters
    // above 0x7F.
    const char typed = charOf(event.keyDown.keyCode);
    return plainLetterAllowed && typed &&
           std::toupper(static_cast<unsigned char>(typed)) == static_cast<unsigned char>(hot);
}

bool inPostProcess(const TView& view) {
    // Bare letters count as hot keys in this phase, so an input line that has already typed the
    // letter and cleared the event keeps it from pressing a button.
    return view.owner && view.owner->phase == TGroup::phPostProcess;
}

}  // namespace

// ---- TStaticText, TParamText ---------------------------------------------------------------

TStaticText::TStaticText(const TRect& bounds, std::string text)
    : TView(bounds), text_(std::move(text)) {
    growMode |= gfGrowHiX;
}

TPalette TStaticText::getPalette() const { return {"\x06", 1}; }

void TStaticText::draw() {
    const std::uint8_t color = getColor(1);
    // getText() is virtual: for a TParamText this is the formatted text, so wrapping sees the
    // filled-in values.
    const std::string s = getText();
    const std::size_t l = s.size();
    // At least 1, so that cutting an overlong word moves p forward.
    const std::size_t width = static_cast<std::size_t>(std::max(size.x, 1));
    std::size_t p = 0;
    bool center = false;
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', color, size.x);
        if (p < l) {
            // The mark is looked for at the start of a row. Centring then carries over to the
            // wrapped rows that follow and ends at the next newline.
            if (s[p] == '\x03') {
                center = true;
                ++p;
            }
            const std::size_t start = p;
            std::size_t lastBreak = p;
            // Whole words while they fit; a word longer than the line is cut.
            do {
                // lastBreak is the end of the last word that fitted. With width 10, "hello brave
                // world" first gives p = 5, then p = 11, which is past 10, so the row falls back
                // to 5 and shows "hello". If the first word is already too long, lastBreak equals
                // start and the word is cut at the width.
                lastBreak = p;
                while (p < l && s[p] == ' ') ++p;
                while (p < l && s[p] != ' ' && s[p] != '\n') ++p;
            } while (p < l && p < start + width && s[p] != '\n');
            if (p > start + width) p = lastBreak > start ? lastBreak : start + width;
            // The step above has limited p - start to width, so the unsigned subtraction cannot
            // wrap. Width 20 and 7 characters give column 6.
            const int x = center ? static_cast<int>((width - (p - start)) / 2) : 0;
            b.moveStr(x, std::string_view(s).substr(start, p - start), color);
            while (p < l && s[p] == ' ') ++p;
            // One newline is consumed per row, so two in a row leave a blank line.
            if (p < l && s[p] == '\n') {
                center = false;
                ++p;
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

TParamText::TParamText(const TRect& bounds) : TStaticText(bounds, {}) {}

void TParamText::setText(std::string format, std::vector<TFormatArg> arguments) {
    // The format and its arguments are stored and formatted anew on each getText(), so a redraw
    // needs nothing from the caller.
    text_ = std::move(format);
    arguments_ = std::move(arguments);
    drawView();
}

std::string TParamText::getText() const { return formatText(text_, arguments_); }

// ---- TInputLine ----------------------------------------------------------------------------

TInputLine::TInputLine(const TRect& bounds, int maxLength)
    : TView(bounds), maxLength(std::max(maxLength, 0)) {
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

TPalette TInputLine::getPalette() const { return {"\x13\x14\x15\x16", 4}; }

void TInputLine::setDataValue(const TDataField& value) {
    // A field holding another type leaves the line unchanged. A string longer than maxLength is
    // cut, and selectAll() then places the cursor, scrolls and redraws.
    if (const auto* s = std::get_if<std::string>(&value)) {
        data = s->substr(0, static_cast<std::size_t>(maxLength));
        curPos = static_cast<int>(data.size());
        firstPos = 0;
        selectAll(state & sfSelected);
    }
}

void TInputLine::selectAll(bool enable) {
    // Disabling empties the selection but still moves the cursor to the end of the text.
    selStart = 0;
    selEnd = enable ? static_cast<int>(data.size()) : 0;
    curPos = static_cast<int>(data.size());
    adjustFirstPos();
    drawView();
}

void TInputLine::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // Flags are compared whole, so toggling sfCursorIns from the keyboard does not disturb the
    // selection. Activation matters only to the line that is selected.
    if (flag == sfSelected || (flag == sfActive && (state & sfSelected))) selectAll(enable);
}

void TInputLine::adjustFirstPos() {
    // The outer two columns are for the scroll arrows. At width 12 room is 10, so curPos 15 with
    // firstPos 0 scrolls to firstPos 5 and puts the cursor in column 11, the last one.
    const int room = std::max(size.x - 2, 1);
    if (curPos < firstPos) firstPos = curPos;
    if (curPos - firstPos > room) firstPos = curPos - room;
    firstPos = std::max(firstPos, 0);
}

void TInputLine::draw() {
    const std::uint8_t color = getColor((state & sfFocused) ? 2 : 1);
    // The mask has the length of the data, so cursor, scroll and selection positions hold for
    // both.
    const std::string shown = masked ? std::string(data.size(), static_cast<char>(maskChar)) : data;
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    const int room = std::max(size.x - 2, 0);
    // substr() throws when it starts beyond the end, and the public data may have become shorter
    // than firstPos; hence the limit on the start.
    b.moveStr(1,
              std::string_view(shown).substr(std::min<std::size_t>(firstPos, shown.size()),
                                             static_cast<std::size_t>(room)),
              color);
    if (static_cast<int>(shown.size()) - firstPos > room)
        b.moveChar(size.x - 1, 0x10, getColor(4), 1);
    if (firstPos > 0) b.moveChar(0, 0x11, getColor(4), 1);
    if (state & sfFocused) {
        // The selection is clipped to the visible part. From 0 to 15 with firstPos 5 and room 10
        // it colours columns 1 to 10, as i + 1 skips the arrow column.
        const int from = std::max(selStart - firstPos, 0);
        const int to = std::min(selEnd - firstPos, room);
        for (int i = from; i < to; ++i) b.putAttribute(i + 1, getColor(3));
    }
    writeLine(0, 0, size.x, size.y, b);
    cursor = {curPos - firstPos + 1, 0};
}

void TInputLine::deleteSelection() {
    // Without a selection the cursor stays where it is; with one it moves to where the removed
    // text began.
    if (selStart < selEnd) {
        data.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
        curPos = selStart;
    }
    selStart = selEnd = 0;
}

void TInputLine::insertChar(char c) {
    // Done first, since it can free space in a full line and changes curPos.
    deleteSelection();
    // Here sfCursorIns stands for overwriting. That also works in a full line, but at the end of
    // the text the character is appended, and dropped if maxLength is reached.
    const bool overwrite = (state & sfCursorIns) != 0;
    if (overwrite && curPos < static_cast<int>(data.size())) {
        data[static_cast<std::size_t>(curPos)] = c;
        ++curPos;
    } else if (static_cast<int>(data.size()) < maxLength) {
        data.insert(data.begin() + curPos, c);
        ++curPos;
    }
}

void TInputLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Tested after the base class has had the event, so a selection made there counts for the same
    // click.
    if (!(state & sfSelected)) return;
    const int length = static_cast<int>(data.size());
    // The fields are public: keep them inside the text before editing it.
    curPos = std::clamp(curPos, 0, length);
    // selEnd goes first because it is the upper limit for selStart. Afterwards 0 <= selStart <=
    // selEnd <= length, as deleteSelection() needs.
    selEnd = std::clamp(selEnd, 0, length);
    selStart = std::clamp(selStart, 0, selEnd);
    if (event.what == evMouseDown) {
        // Text starts in column 1. A click in column 4 with firstPos 5 gives position 8; clicks
        // beyond the text go to its end.
        curPos = std::clamp(makeLocal(event.mouse.where).x - 1 + firstPos, 0, length);
        selStart = selEnd = 0;
        if (event.mouse.doubleClick) selectAll(true);
    } else if (event.what == evKeyDown) {
        const std::uint16_t key = event.keyDown.keyCode;
        const auto typed = static_cast<std::uint8_t>(charOf(key));
        switch (key) {
            case kbLeft:
                curPos = std::max(curPos - 1, 0);
                selStart = selEnd = 0;
                break;
            case kbRight:
                curPos = std::min(curPos + 1, length);
                selStart = selEnd = 0;
                break;
            case kbHome:
                curPos = 0;
                selStart = selEnd = 0;
                break;
            case kbEnd:
                curPos = length;
                selStart = selEnd = 0;
                break;
            case kbBack:
                // Without a selection curPos steps back before the erase: "abc" with the cursor at
                // 2 becomes "ac" with the cursor at 1.
                if (selStart < selEnd) deleteSelection();
                else if (curPos > 0) data.erase(static_cast<std::size_t>(--curPos), 1);
                break;
            case kbDel:
                if (selStart < selEnd) deleteSelection();
                else if (curPos < length) data.erase(static_cast<std::size_t>(curPos), 1);
                break;
            case kbIns: setState(sfCursorIns, !(state & sfCursorIns)); break;
            case kbCtrlY:
                data.clear();
                curPos = 0;
                selStart = selEnd = 0;
                break;
            default:
                // Returning here leaves the event uncleared. typed is unsigned, so characters
                // above 0x7F pass as text instead of comparing as negative.
                if (typed < 0x20) return;  // keys that type nothing are the dialog's
                insertChar(static_cast<char>(typed));
                break;
        }
    } else {
        return;
    }
    adjustFirstPos();
    drawView();
    clearEvent(event);
}

// ---- TButton -------------------------------------------------------------------------------

TButton::TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint8_t flags)
    : TView(bounds), title(std::move(title)), command(command), flags(flags),
      amDefault((flags & bfDefault) != 0) {
    // The two process options let the button see keys while another control has the focus, which
    // its hot key depends on. The broadcast mask below brings cmDefault and cmCommandSetChanged.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    if (!commandEnabled(command)) state |= sfDisabled;
}

// draw() uses the entries as 1 normal, 2 default, 3 focused, 4 disabled, 5 hot key and 6 shadow.
TPalette TButton::getPalette() const { return {"\x0A\x0B\x0C\x0D\x0E\x0F", 6}; }

void TButton::draw() {
    const bool disabled = state & sfDisabled;
    // Disabled wins over focused, and focused over default.
    const std::uint8_t color = getColor(disabled ? 4 : (state & sfFocused) ? 3 : amDefault ? 2 : 1);
    const std::uint8_t hot = disabled ? color : getColor(5);
    const std::uint8_t shadow = getColor(6);
    // The last column and the last row belong to the shadow. A button of 10 by 2 has a body 9 wide
    // and one row high, and a title of length 4 starts at column 2.
    const int body = size.x - 1;
    const int titleRow = (size.y - 1) / 2;
    for (int y = 0; y < size.y - 1; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', color, body);
        b.moveChar(body, y == 0 ? 0xDC : 0xDB, shadow, 1);
        if (y == titleRow) {
            const int len = cstrLen(title);
            const int x = (flags & bfLeftJust) ? 1 : std::max((body - len) / 2, 0);
            b.moveCStr(x, title, color, hot);
        }
        writeLine(0, y, size.x, 1, b);
    }
    TDrawBuffer b;
    b.moveChar(0, ' ', shadow, 1);
    b.moveChar(1, 0xDF, shadow, body);
    writeLine(0, size.y - 1, size.x, 1, b);
}

void TButton::press() {
    // A broadcast reaches the owner's views at once, before press() returns, while a command is
    // queued and handled when it is fetched as an event.
    if (flags & bfBroadcast) message(owner, evBroadcast, command, this);
    else putEvent(TEvent::command(command, this));
}

void TButton::makeDefault(bool enable) {
    if (amDefault == enable) return;
    amDefault = enable;
    drawView();
}

void TButton::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    // sfDisabled is not in this mask; after a cmCommandSetChanged broadcast the redraw comes from
    // TApplication::idle().
    if (flag & (sfSelected | sfActive | sfFocused)) drawView();
}

void TButton::handleEvent(TEvent& event) {
    // Swallowed before the base class sees it, so a click on a disabled button has no effect there
    // either.
    if (event.what == evMouseDown && (state & sfDisabled)) {
        clearEvent(event);
        return;
    }
    TView::handleEvent(event);
    switch (event.what) {
        case evMouseDown: {
            // Pressed when the button goes up over it.
            while (mouseEvent(event, evMouseMove | evMouseAuto)) continue;
            // event now holds the release, so where is the place the button was let go. The
            // disabled state is tested again because it may have changed while waiting.
            if (mouseInView(event.mouse.where) && !(state & sfDisabled)) press();
            clearEvent(event);
            break;
        }
        case evKeyDown:
            if (state & sfDisabled) break;
            if (isHotKeyPress(hotKey(title), event, inPostProcess(*this)) ||
                ((state & sfFocused) && event.keyDown.keyCode == kbSpace)) {
                press();
                clearEvent(event);
            }
            break;
        case evBroadcast:
            if (event.message.command == cmDefault && amDefault && !(state & sfDisabled)) {
                press();
                clearEvent(event);
            } else if (event.message.command == cmCommandSetChanged) {
                setState(sfDisabled, !commandEnabled(command));
            }
            break;
        default: break;
    }
}

// ---- TCluster ------------------------------------------------------------------------------

TCluster::TCluster(const TRect& bounds, std::vector<std::string> items)
    : TView(bounds), items(std::move(items)) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    state |= sfCursorVis;
}

// draw() uses 1 for normal items, 2 for the focused one, 3 for hot keys and 5 when disabled.
TPalette TCluster::getPalette() const { return {"\x10\x11\x12\x12\x20", 5}; }

void TCluster::setDataValue(const TDataField& v) {
    if (const auto* n = std::get_if<std::uint16_t>(&v)) value = *n;
    drawView();
}

// Items fill a column from top to bottom before the next begins: with three rows, item 4 is in row
// 1 of column 1. The lower limit of 1 avoids division by zero.
int TCluster::row(int item) const { return item % std::max(size.y, 1); }

int TCluster::column(int item) const {
    // Each column is as wide as its longest item plus the icon.
    const int rows = std::max(size.y, 1);
    int x = 0;
    for (int col = 0; col < item / rows; ++col) {
        int width = 0;
        for (int i = col * rows; i < (col + 1) * rows && i < static_cast<int>(items.size()); ++i)
            width = std::max(width, cstrLen(items[i]));
        // Five columns of icon and one of gap. If the longest item in the first column has length
        // 8, the second column starts at 14.
        x += width + 6;
    }
    return x;
}

int TCluster::findItem(TPoint local) const {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const int x = column(i);
        // The width of 5 leaves out the gap, so a click between two columns hits no item.
        if (local.y == row(i) && local.x >= x && local.x < x + cstrLen(items[i]) + 5) return i;
    }
    return -1;
}

void TCluster::draw() {
    const bool disabled = state & sfDisabled;
    const std::uint8_t normal = getColor(disabled ? 5 : 1);
    const std::uint8_t focusedColor = getColor(2);
    const std::uint8_t hot = getColor(3);
    const std::string_view ic = icon();
    const std::uint8_t markChar = ic[1] == '(' ? 0x07 : 'X';
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', normal, size.x);
        // Row y holds items y, y + size.y and so on, one from each column.
        for (int i = y; i < static_cast<int>(items.size()); i += std::max(size.y, 1)) {
            const int x = column(i);
            const std::uint8_t color = (i == sel && (state & sfFocused)) ? focusedColor : normal;
            b.moveChar(x, ' ', color, cstrLen(items[i]) + 5);
            b.moveStr(x, ic, color);
            if (mark(i)) b.putChar(x + 2, markChar);
            b.moveCStr(x + 5, items[i], color, disabled ? color : hot);
        }
        writeLine(0, y, size.x, 1, b);
    }
    // The cursor sits on the mark inside the icon, hence the same offset of 2 as in putChar()
    // above.
    cursor = {column(sel) + 2, row(sel)};
}

void TCluster::setState(std::uint16_t flag, bool enable) {
    TView::setState(flag, enable);
    if (flag & sfFocused) drawView();
}

void TCluster::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (!(options & ofSelectable) || (state & sfDisabled)) return;
    const int count = static_cast<int>(items.size());
    // The arrow keys below compute modulo count, which must not be zero.
    if (count == 0) return;
    if (event.what == evMouseDown) {
        const int item = findItem(makeLocal(event.mouse.where));
        if (item >= 0) {
            sel = item;
            press(sel);
            drawView();
        }
        // A click that misses the items is used up as well.
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown) return;
    const bool focused = state & sfFocused;
    const int rows = std::max(size.y, 1);
    // -1 means no move, and then the key stays uncleared for others. Up and down wrap, so up from
    // item 0 of 4 gives 3; left and right move by a whole column and stop at the ends.
    int target = -1;
    switch (event.keyDown.keyCode) {
        case kbUp:
            if (focused) target = (sel + count - 1) % count;
            break;
        case kbDown:
            if (focused) target = (sel + 1) % count;
            break;
        case kbRight:
            if (focused && sel + rows < count) target = sel + rows;
            break;
        case kbLeft:
            if (focused && sel - rows >= 0) target = sel - rows;
            break;
        case kbSpace:
            if (focused) {
                press(sel);
                drawView();
                clearEvent(event);
            }
            return;
        default:
            for (int i = 0; i < count; ++i)
                if (isHotKeyPress(hotKey(items[i]), event, focused || inPostProcess(*this))) {
                    // The hot key both moves to the item and presses it. For check boxes movedTo()
                    // does nothing, so the bit flips once; for radio buttons both calls store the
                    // same index.
                    focus();
                    sel = i;
                    movedTo(sel);
                    press(sel);
                    drawView();
                    clearEvent(event);
                    return;
                }
            return;
    }
    if (target >= 0) {
        sel = target;
        // With radio buttons this changes the value along with the cursor; check boxes just move
        // the cursor and wait for a press.
        movedTo(sel);
        drawView();
        clearEvent(event);
    }
}

void TRadioButtons::setDataValue(const TDataField& v) {
    TCluster::setDataValue(v);
    // The cursor follows the value, limited to the last item. With no items the limit is -1, which
    // the next line raises to 0. value itself is not limited, so one beyond the items marks none.
    sel = std::min<int>(value, static_cast<int>(items.size()) - 1);
    sel = std::max(sel, 0);
}

// ---- TLabel --------------------------------------------------------------------------------

TLabel::TLabel(const TRect& bounds, std::string text, TView* link)
    : TStaticText(bounds, std::move(text)), link(link) {
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

// draw() takes text and hot key from entries 1 and 3, or from 2 and 4 while light is set.
TPalette TLabel::getPalette() const { return {"\x07\x08\x09\x09", 4}; }

void TLabel::draw() {
    const std::uint8_t color = getColor(light ? 2 : 1);
    const std::uint8_t hot = getColor(light ? 4 : 3);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    b.moveCStr(1, text_, color, hot);
    writeLine(0, 0, size.x, 1, b);
}

void TLabel::handleEvent(TEvent& event) {
    TStaticText::handleEvent(event);
    auto focusLink = [&] {
        if (link && (link->options & ofSelectable) && !(link->state & sfDisabled)) link->focus();
        // Cleared even when the link is missing or cannot take the focus, so the label's key and
        // clicks go no further.
        clearEvent(event);
    };
    if (event.what == evMouseDown) {
        focusLink();
    } else if (event.what == evKeyDown) {
        if (isHotKeyPress(hotKey(text_), event, inPostProcess(*this))) focusLink();
    } else if (event.what == evBroadcast && (event.message.command == cmReceivedFocus ||
                                             event.message.command == cmReleasedFocus)) {
        // The link's own state is read, whichever view sent the broadcast, and the label redraws
        // only when the answer changes.
        const bool nowLight = link && (link->state & sfFocused);
        if (nowLight != light) {
            light = nowLight;
            drawView();
        }
    }
}

}  // namespace tv
