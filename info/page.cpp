// The information page: its key loop, the demonstrations its keys start, and the whole run
// of the program.
#include "info/info.h"

namespace info {
namespace {

enum class PageEnd { Esc, Dots, Scroller, Floor };

std::uint8_t UpCase(std::uint8_t code) {
    return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

// The page's key loop, from its fade-in to Esc (after which the page fades out and the
// adapter is back to 9-dot cells), or to a demonstration's key (the page already faded out).
PageEnd KeyLoop(Viewer& viewer) {
    HideCursor(viewer);
    SetCharWidth(viewer, 8);
    SetSteps(viewer, kLineStep);
    ResetScroll(viewer);
    FadeIn(viewer, kFadeDelayMs);
    for (;;) {
        if (!viewer.vga.KeyCodeWaiting()) continue;
        // Each code on its own: an extended key's leading 0 does nothing, its scan code acts.
        switch (UpCase(viewer.vga.ReadKeyCode())) {
            case 27:
                FadeOut(viewer, kFadeDelayMs);
                ResetScroll(viewer);
                SetCharWidth(viewer, 9);
                RestoreCursor(viewer);
                return PageEnd::Esc;
            case 72:
                SetSteps(viewer, kLineStep);
                LineUp(viewer, 0);
                break;
            case 80:
                SetSteps(viewer, kLineStep);
                LineDown(viewer, kMaxScrollPos);
                break;
            case 73: PageUp(viewer, kPageStep, 0); break;
            case 81: PageDown(viewer, kPageStep, kMaxScrollPos); break;
            case 59: FadeOut(viewer, kFadeDelayMs); return PageEnd::Dots;
            case 60: FadeOut(viewer, kFadeDelayMs); return PageEnd::Scroller;
            case 61: FadeOut(viewer, kFadeDelayMs); return PageEnd::Floor;
            default: break;
        }
    }
}

}  // namespace

void ShowPage(Viewer& viewer) {
    // A demonstration does not return into the key loop that started it: the page starts
    // over, so any number of them in a row uses no more memory than one.
    for (;;) {
        SetPaletteLevel(viewer, 0);
        RestoreCursor(viewer);
        CopyImage(viewer);
        const PageEnd end = KeyLoop(viewer);
        if (end == PageEnd::Esc) break;
        if (end == PageEnd::Dots) DotsDemo(viewer);
        if (end == PageEnd::Scroller) ScrollerDemo(viewer);
        if (end == PageEnd::Floor) FloorDemo(viewer);
    }
    viewer.vga.SetVideoMode(vga::kTextMode);
    SetPaletteLevel(viewer, 63);
}

int Run(vga::Machine& machine) {
    constexpr std::uint8_t kWhite = 15, kCyan = 3;
    Viewer viewer{machine};
    HideCursor(viewer);
    machine.Write("Tasten \x18 \x19 - hoch/runter scrollen\r\n", kWhite);
    machine.Write("PGUP/PGDWN - Seite hoch/runter scrollen\r\n", kWhite);
    machine.Write("\r\n", kCyan);
    machine.Write("Initalisiere BME-Information...\r\n", kCyan);
    for (int i = 0; i < 25; ++i) {
        machine.Write("\xFE", kCyan);
        machine.Delay(75);
    }
    SavePalette(viewer);
    FadeOut(viewer, kFadeDelayMs);
    ShowPage(viewer);
    return 0;
}

}  // namespace info
