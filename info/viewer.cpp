// The information page's display operations: the page image, palette fades, cursor,
// character width and smooth scrolling by scan lines.
#include <algorithm>

#include "info/info.h"
#include "info/info_image.h"
#include "info/retrace.h"

namespace info {
namespace {

constexpr std::uint16_t kHiddenCursor = 0x1F00;  // start line 31, end line 0
constexpr std::uint8_t kClockSelectBits = 0x0C;
constexpr std::uint8_t kClock28MHz = 0x04;
// 0x20 added to index 0x13 keeps the palette connected to the display; the bare index would blank
// the screen.
constexpr std::uint8_t kPanningIndexDisplayOn = 0x33;  // register 0x13, palette address source
constexpr std::int16_t kPageScanLines = 400;

}  // namespace

// Writes from the start of text memory. The last 13 bytes of row 97 are not in the image and keep
// what they held.
void CopyImage(Viewer& viewer) {
    for (std::size_t i = 0; i < InfoImage.size(); ++i) {
        viewer.vga.WriteMemory(vga::kTextSegment, static_cast<std::uint16_t>(i), InfoImage[i]);
    }
}

// Scales the saved colours, not the current ones, so rounding never builds up over a fade and
// level 63 gives back the exact palette. A component of 42 at level 31 becomes 42 * 31 / 63 = 20.
// SavePalette must have run before.
void SetPaletteLevel(Viewer& viewer, int level) {
    for (unsigned i = 0; i < viewer.paletteSave.size(); ++i) {
        const vga::Rgb& colour = viewer.paletteSave[i];
        viewer.vga.Out(vga::kDacWriteIndexPort, static_cast<std::uint8_t>(i));
        for (const std::uint8_t component : {colour.red, colour.green, colour.blue}) {
            viewer.vga.Out(vga::kDacDataPort, static_cast<std::uint8_t>(component * level / 63));
        }
    }
}

void FadeIn(Viewer& viewer, unsigned delayMs) {
    for (int level = 0; level <= 63; ++level) {
        SetPaletteLevel(viewer, level);
        viewer.vga.Delay(delayMs);
    }
}

void FadeOut(Viewer& viewer, unsigned delayMs) {
    for (int level = 63; level >= 0; --level) {
        SetPaletteLevel(viewer, level);
        viewer.vga.Delay(delayMs);
    }
}

// What is read here becomes level 63 of every later fade, so it has to run while the palette is at
// full brightness. The DAC hands out red, green and blue in this order.
void SavePalette(Viewer& viewer) {
    for (unsigned i = 0; i < viewer.paletteSave.size(); ++i) {
        viewer.vga.Out(vga::kDacReadIndexPort, static_cast<std::uint8_t>(i));
        vga::Rgb& colour = viewer.paletteSave[i];
        colour.red = viewer.vga.In(vga::kDacDataPort);
        colour.green = viewer.vga.In(vga::kDacDataPort);
        colour.blue = viewer.vga.In(vga::kDacDataPort);
    }
}

void HideCursor(Viewer& viewer) {
    // A second call in a row must do nothing, or it would save the hidden shape as the one to
    // restore.
    if (!viewer.cursorShown) return;
    viewer.cursorShown = false;
    viewer.savedCursorShape = viewer.vga.cursorShape();
    viewer.vga.SetCursorShape(kHiddenCursor);
}

void RestoreCursor(Viewer& viewer) {
    if (viewer.cursorShown) return;
    viewer.cursorShown = true;
    // 0 stands for no saved shape; the adapter's cursor is then left as it is.
    if (viewer.savedCursorShape != 0) {
        viewer.vga.SetCursorShape(viewer.savedCursorShape);
        viewer.savedCursorShape = 0;
    }
}

void SetCharWidth(Viewer& viewer, int width) {
    vga::Machine& machine = viewer.vga;
    // Clearing both clock bits selects the 25 MHz clock, which suits 80 cells of 8 dots, 640 a
    // line; 9-dot cells make 720 and need the 28 MHz clock.
    auto misc = static_cast<std::uint8_t>(machine.In(vga::kMiscReadPort) & ~kClockSelectBits);
    if (width == 9) misc |= kClock28MHz;
    machine.Out(vga::kMiscWritePort, misc);
    // The sequencer is held in reset while the clocking mode changes (no interrupts here
    // that could see it half done).
    machine.OutWord(vga::kSequencerPort, 0x0100);
    // The low byte is the register index, the high byte its value: register 1 gets 1 for 8 dots or
    // 0 for 9. The next write, 3 to register 0, ends the reset.
    machine.OutWord(vga::kSequencerPort, width == 8 ? 0x0101 : 0x0001);
    machine.OutWord(vga::kSequencerPort, 0x0300);
    // With 9-dot cells the unshifted position is 8, not 0.
    machine.SetAttributeRegister(vga::attr::kPanning, width == 8 ? 0 : 8);
}

void SetSteps(Viewer& viewer, std::uint16_t step) {
    viewer.defaultStep = step;
    viewer.currentStep = step;
}

void ApplyScroll(Viewer& viewer) {
    vga::Machine& machine = viewer.vga;
    const std::uint16_t height = machine.biosDataWord(vga::bda::kCharHeight);
    const std::uint16_t columns = machine.biosDataWord(vga::bda::kColumns);
    const std::uint16_t crtc = machine.biosDataWord(vga::bda::kCrtcPort);
    // The status port lies 6 above the CRTC index port: 0x3D4 gives 0x3DA.
    const auto status = static_cast<std::uint16_t>(crtc + 6);
    const int row = viewer.scrollPos / height;
    const int scan = viewer.scrollPos % height;
    const auto start = static_cast<std::uint16_t>(row * columns + viewer.horizontalOffset / 8);

    // The start address is written while the picture is being displayed and is taken over at the
    // next retrace. Row scan and panning follow in that same retrace, so all parts change
    // together; otherwise the page would jump for a frame.
    WaitUntilRetrace(machine, status);
    WaitWhileRetrace(machine, status);
    machine.Out(crtc, vga::crtc::kStartLow);
    machine.Out(crtc + 1, static_cast<std::uint8_t>(start & 0xFF));
    machine.Out(crtc, vga::crtc::kStartHigh);
    machine.Out(crtc + 1, static_cast<std::uint8_t>(start >> 8));
    WaitUntilRetrace(machine, status);
    machine.Out(crtc, vga::crtc::kPresetRowScan);
    machine.Out(crtc + 1, static_cast<std::uint8_t>(scan));
    machine.In(status);  // attribute controller back to its index
    machine.Out(vga::kAttributePort, kPanningIndexDisplayOn);
    machine.Out(vga::kAttributePort, static_cast<std::uint8_t>(viewer.horizontalOffset & 7));
}

void ResetScroll(Viewer& viewer) {
    viewer.scrollPos = 0;
    viewer.horizontalOffset = 0;
    viewer.currentStep = viewer.defaultStep;
    ApplyScroll(viewer);
}

void LineDown(Viewer& viewer, std::int16_t max) {
    viewer.scrollPos =
        static_cast<std::int16_t>(std::min<int>(viewer.scrollPos + viewer.currentStep, max));
    ApplyScroll(viewer);
}

void LineUp(Viewer& viewer, std::int16_t min) {
    viewer.scrollPos =
        static_cast<std::int16_t>(std::max<int>({viewer.scrollPos - viewer.currentStep, 0, min}));
    ApplyScroll(viewer);
}

// Scrolls 400 lines in steps of one frame each. The step must divide 400: 16 arrives after 25
// steps, while 30 would pass from 390 to 420 and run on to max.
void PageDown(Viewer& viewer, std::uint16_t step, std::int16_t max) {
    SetSteps(viewer, step);
    const int target = viewer.scrollPos + kPageScanLines;
    do {
        LineDown(viewer, max);
    } while (viewer.scrollPos != target && viewer.scrollPos != max);
}

// Near the top the target is negative, such as -300 from position 100. LineUp stops at 0, so the
// loop tests for that too.
void PageUp(Viewer& viewer, std::uint16_t step, std::int16_t min) {
    SetSteps(viewer, step);
    const int target = viewer.scrollPos - kPageScanLines;
    do {
        LineUp(viewer, min);
    } while (viewer.scrollPos != target && viewer.scrollPos != min && viewer.scrollPos != 0);
}

}  // namespace info
