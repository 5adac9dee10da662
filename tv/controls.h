// Dialog controls: static and parameterised text, input lines, buttons, clusters, labels.
//
// Controls that hold a value take part in the dialog's data record, in insertion order:
// an input line a string, a cluster (radio buttons, check boxes) a number. A label shows
// its text with a hot key; the key (Alt+letter, or the letter alone when the dialog's
// focus is not on an input line) and a click focus the control it is linked to.
#pragma once

#include <string>
#include <vector>

#include "tv/view.h"

namespace tv {

class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, std::string text);
    void draw() override;
    TPalette getPalette() const override;
    virtual std::string getText() const { return text_; }

protected:
    std::string text_;  // a leading character 3 centres a line; '\n' breaks lines
};

// Text filled in the printf manner from the values set last.
class TParamText : public TStaticText {
public:
    explicit TParamText(const TRect& bounds);
    // format holds %s, %d, %-12s etc. (formatText); arguments are taken in order.
    void setText(std::string format, std::vector<TFormatArg> arguments);
    std::string getText() const override;

private:
    std::vector<TFormatArg> arguments_;
};

class TInputLine : public TView {
public:
    TInputLine(const TRect& bounds, int maxLength);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    TPalette getPalette() const override;  // 1 passive, 2 active, 3 selected, 4 arrows
    bool hasData() const override { return true; }
    TDataField dataValue() const override { return data; }
    void setDataValue(const TDataField& value) override;
    void selectAll(bool enable);

    std::string data;
    int maxLength;
    int curPos = 0;
    int firstPos = 0;
    int selStart = 0;
    int selEnd = 0;
    bool masked = false;  // shows one maskChar per character (passwords)
    static constexpr std::uint8_t maskChar = '*';

private:
    void insertChar(char c);
    void deleteSelection();
    void adjustFirstPos();
};

enum : std::uint8_t { bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04 };

class TButton : public TView {
public:
    TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint8_t flags);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    TPalette getPalette() const override;
    void press();
    void makeDefault(bool enable);

    std::string title;
    std::uint16_t command;
    std::uint8_t flags;
    bool amDefault;
};

// A column of items with one value: the chosen index (radio buttons) or a bit set
// (check boxes).
class TCluster : public TView {
public:
    TCluster(const TRect& bounds, std::vector<std::string> items);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    TPalette getPalette() const override;
    bool hasData() const override { return true; }
    TDataField dataValue() const override { return value; }
    void setDataValue(const TDataField& v) override;

    virtual bool mark(int item) const = 0;
    virtual void press(int item) = 0;
    virtual void movedTo(int) {}  // the cursor moved onto an item

    std::uint16_t value = 0;
    int sel = 0;
    std::vector<std::string> items;

protected:
    virtual std::string_view icon() const = 0;  // e.g. " ( ) " with the mark at index 2

private:
    int column(int item) const;
    int row(int item) const;
    int findItem(TPoint local) const;
};

class TRadioButtons : public TCluster {
public:
    using TCluster::TCluster;
    bool mark(int item) const override { return item == value; }
    void press(int item) override { value = static_cast<std::uint16_t>(item); }
    void movedTo(int item) override { value = static_cast<std::uint16_t>(item); }
    void setDataValue(const TDataField& v) override;

protected:
    std::string_view icon() const override { return " ( ) "; }
};

class TCheckBoxes : public TCluster {
public:
    using TCluster::TCluster;
    bool mark(int item) const override { return (value >> item) & 1; }
    void press(int item) override { value ^= static_cast<std::uint16_t>(1u << item); }

protected:
    std::string_view icon() const override { return " [ ] "; }
};

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, std::string text, TView* link);
    void draw() override;
    void handleEvent(TEvent& event) override;
    TPalette getPalette() const override;

    TView* link;
    bool light = false;  // drawn highlighted while the linked control has the focus
};

}  // namespace tv
