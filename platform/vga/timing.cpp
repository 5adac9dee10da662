#include "platform/vga/timing.h"

namespace vga {

std::uint64_t frameStart(std::uint64_t frame) { return frame * 1'000'000 / kFramesPerSecond; }

std::uint64_t frameAt(std::uint64_t t) {
    // Largest n with floor(n * 10^6 / 70) <= t, i.e. n * 10^6 < 70 (t + 1).
    return (kFramesPerSecond * (t + 1) - 1) / 1'000'000;
}

bool inVerticalRetrace(std::uint64_t t) { return t - frameStart(frameAt(t)) < kRetraceMicros; }

std::uint64_t nextRetraceEdge(std::uint64_t t) {
    const std::uint64_t frame = frameAt(t);
    const std::uint64_t start = frameStart(frame);
    return t - start < kRetraceMicros ? start + kRetraceMicros : frameStart(frame + 1);
}

}  // namespace vga
