// Windows: a framed group with title, number, close and zoom icons, shadow, move and resize.
//
// Window palette (indexes into the application palette's window block):
//   1 frame passive   2 frame active   3 frame icons and header text   4 scroll bar page
//   5 scroll bar controls and counter text   6 normal text   7 highlighted text   8 spare
// The flags say which frame controls exist: wfMove (drag the title bar), wfGrow (drag the
// lower-right corner), wfClose (the [■] icon), wfZoom (the [↑] icon). With none of them the
// window stays where it is. The command cmResize starts moving and resizing with the keyboard.
#pragma once

#include <string>

#include "tv/group.h"

namespace tv {

class TScrollBar;

enum : std::uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
inline constexpr std::int16_t wnNoNumber = 0;

// Colour blocks of a window in the application palette.
enum TWindowPalette { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    TPalette getPalette() const override;
};

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, std::string title, std::int16_t number);

    std::uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
    std::string title;
    std::int16_t number;
    TWindowPalette palette = wpBlueWindow;
    TFrame* frame = nullptr;
    TRect zoomRect;

    virtual const std::string& getTitle(int maxWidth) const;
    void close();  // valid(cmClose) then destroy
    void zoom();
    // A scroll bar on the right (vertical) or bottom (horizontal) frame edge; with
    // handlesKeyboard it also takes the arrow and page keys.
    TScrollBar* standardScrollBar(bool vertical, bool handlesKeyboard);

    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    TPalette getPalette() const override;
};

}  // namespace tv
