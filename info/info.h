// hbxinfo: the information page about BME, scrolled smoothly, with three VGA demonstrations.
//
// The page is a ready image of text video memory (info_image.h), copied once; scrolling only
// moves the CRT controller's start address and preset row scan, one step per frame, so the
// text glides by single scan lines. F1, F2 and F3 fade the page out and start the rotating
// dots, the wavy text scroller and the moving floor in mode 13h; any key ends them and the
// page fades in again from the top. Esc on the page ends the program. Everything goes
// through the virtual VGA's ports, memory and BIOS (platform/vga).
#pragma once

#include <array>
#include <cstdint>

#include "platform/vga/vga.h"

namespace info {

inline constexpr std::int16_t kMaxScrollPos = (97 - 25) * 16;  // scan lines
inline constexpr std::uint16_t kLineStep = 1;
inline constexpr std::uint16_t kPageStep = 5;
inline constexpr unsigned kFadeDelayMs = 10;

// The state of the viewer module: scroll position, saved palette, cursor.
struct Viewer {
    vga::Machine& vga;
    std::int16_t scrollPos = 0;  // scan lines scrolled up; 0 shows rows 1 to 25
    std::uint16_t defaultStep = kLineStep;
    std::uint16_t currentStep = kLineStep;
    std::int16_t horizontalOffset = 0;  // pixels; always 0
    std::array<vga::Rgb, 64> paletteSave{};
    bool cursorShown = true;
    std::uint16_t savedCursorShape = 0;  // 0: none saved
};

// Page display operations (viewer.cpp); the demonstrations use them too.
void CopyImage(Viewer& viewer);
void SetPaletteLevel(Viewer& viewer, int level);
void FadeIn(Viewer& viewer, unsigned delayMs);
void FadeOut(Viewer& viewer, unsigned delayMs);
void SavePalette(Viewer& viewer);
void HideCursor(Viewer& viewer);
void RestoreCursor(Viewer& viewer);
void SetCharWidth(Viewer& viewer, int width);
// The step of the line movements from now on, and the one ResetScroll goes back to.
void SetSteps(Viewer& viewer, std::uint16_t step);
void ApplyScroll(Viewer& viewer);
void ResetScroll(Viewer& viewer);
void LineDown(Viewer& viewer, std::int16_t max);
void LineUp(Viewer& viewer, std::int16_t min);
void PageDown(Viewer& viewer, std::uint16_t step, std::int16_t max);
void PageUp(Viewer& viewer, std::uint16_t step, std::int16_t min);

// The demonstrations (dots.cpp, scroller.cpp, floor.cpp). Each returns in text mode, and the
// page is then shown anew.
void DotsDemo(Viewer& viewer);
// The dots' central projection with the eye 150 units along d: the screen position relative
// to the centre, rounded half away from zero. A dot at the eye's depth (d = 150), or one whose
// image lies beyond 16-bit positions, gets kOffScreen and so is neither drawn nor erased.
inline constexpr std::int16_t kOffScreen = 32767;
struct ScreenPoint {
    std::int16_t sx, sy;
};
ScreenPoint ProjectDot(double x2, double y3, double d);
void ScrollerDemo(Viewer& viewer);
void FloorDemo(Viewer& viewer);

// The page with its key loop until Esc, demonstrations in between; then text mode and the
// saved palette (page.cpp).
void ShowPage(Viewer& viewer);
// The whole program: start-up text and progress bar, palette saved and faded, the page.
// Returns the exit code.
int Run(vga::Machine& machine);

}  // namespace info
