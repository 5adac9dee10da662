// Waiting for the vertical retrace, the way the viewer and the demonstrations time frames.
#pragma once

#include <cstdint>

#include "platform/vga/vga.h"

namespace info {

inline void WaitUntilRetrace(vga::Machine& machine, std::uint16_t status = vga::kInputStatusPort) {
    while (!(machine.In(status) & vga::kStatusRetrace)) {}
}

inline void WaitWhileRetrace(vga::Machine& machine, std::uint16_t status = vga::kInputStatusPort) {
    while (machine.In(status) & vga::kStatusRetrace) {}
}

}  // namespace info
