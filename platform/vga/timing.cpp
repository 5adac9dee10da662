/*
 * Pure integer conversions between microseconds and frame numbers, with the retrace tests built on
 * them.
 */
#include "platform/vga/timing.h"

namespace vga {

std::uint64_t FrameStart(std::uint64_t frame) { return frame * 1'000'000 / kFramesPerSecond; }

// Frame 1 starts at 14285: t = 14284 gives 999949 / 10^6 = 0, and t = 14285 gives 1000019 / 10^6 =
// 1.
std::uint64_t FrameAt(std::uint64_t t) {
    // Largest n with floor(n * 10^6 / 70) <= t, i.e. n * 10^6 < 70 (t + 1).
    return (kFramesPerSecond * (t + 1) - 1) / 1'000'000;
}

bool InVerticalRetrace(std::uint64_t t) { return t - FrameStart(FrameAt(t)) < kRetraceMicros; }

std::uint64_t NextRetraceEdge(std::uint64_t t) {
    const std::uint64_t frame = FrameAt(t);
    const std::uint64_t start = FrameStart(frame);
    return t - start < kRetraceMicros ? start + kRetraceMicros : FrameStart(frame + 1);
}

}  // namespace vga
