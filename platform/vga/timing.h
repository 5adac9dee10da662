// Display timing of the virtual VGA's 400-line modes.
//
// The picture is refreshed 70 times a second. Each frame opens with its vertical retrace, the
// two scan lines of vertical sync that the input status register reports in bit 3; the rest of
// the frame is the display period. Times are microseconds since the machine started; frame n
// begins at floor(n * 10^6 / 70), so the rate is exact over any span.
#pragma once

#include <cstdint>

namespace vga {

inline constexpr std::uint64_t kFramesPerSecond = 70;
inline constexpr std::uint64_t kRetraceMicros = 64;  // 2 of 449 lines at 31.4 kHz

// Start of frame `frame`.
std::uint64_t FrameStart(std::uint64_t frame);
// The frame that is on the screen at time `t`.
std::uint64_t FrameAt(std::uint64_t t);
// Whether time `t` lies inside a vertical retrace.
bool InVerticalRetrace(std::uint64_t t);
// The first time after `t` at which the retrace bit changes.
std::uint64_t NextRetraceEdge(std::uint64_t t);

}  // namespace vga
