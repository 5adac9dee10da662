// The seam between the console's screen buffer and the device that shows it: present the
// cells and the cursor, deliver input events, sound the speaker, restore at the end.
// Internal to the console module; one implementation per device.
#pragma once

#include <array>
#include <memory>

#include "platform/console/console.h"

namespace console {

struct ScreenImage {
    std::array<Cell, kColumns * kRows> cells;
    int cursorColumn = 0, cursorRow = 0;
    uint16_t cursorShape = kCursorNormal;
};

// A cursor shape shows a cursor unless bit 5 of its start line is set or its start line
// lies below its end line (as on the VGA).
constexpr bool ShapeVisible(uint16_t shape) {
    return (shape & kCursorHiddenBit) == 0 && (shape >> 8 & 0x1F) <= (shape & 0x1F);
}

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the image; a terminal sends only what changed since the last call.
    virtual void Present(const ScreenImage& image) = 0;
    // Next input event without waiting; false when none is there.
    virtual bool PollInput(Event& event) = 0;
    // Waits up to timeoutMs (negative: without limit); false on timeout and, when waiting
    // without limit, once no input can come any more (the terminal has gone).
    virtual bool WaitInput(Event& event, int timeoutMs) = 0;
    virtual void SetMouseReporting(bool on) = 0;
    // The speaker was switched on (hz > 0) or off (0).
    virtual void Speaker(unsigned hz) = 0;
    virtual void Sleep(unsigned ms) = 0;
    // Restores the device (terminal modes) or writes the final dump; called once.
    virtual void Shutdown() = 0;
    // Headless back ends script their double clicks; terminals need them detected.
    virtual bool scripted() const = 0;
};

// The terminal back end linked into the program (ncursesw, or ANSI for programs that set
// HBX_CONSOLE_ANSI); nullptr when the terminal cannot be set up.
std::unique_ptr<Backend> MakeTerminalBackend();

}  // namespace console
