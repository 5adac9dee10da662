/*
 * Checks that frame starts, frame numbers and retrace edges agree to the microsecond, at the
 * boundaries where rounding would show.
 */
#include "platform/vga/timing.h"

#include <gtest/gtest.h>

namespace vga {
namespace {

TEST(Timing, SeventyFramesASecondEachOpeningWithItsRetrace) {
    EXPECT_EQ(FrameStart(70), 1'000'000u);
    // 1,000,000 / 70 is 14285.7, cut to whole microseconds.
    EXPECT_EQ(FrameStart(1), 14285u);
    for (std::uint64_t frame : {0ull, 1ull, 69ull, 70ull, 12345ull}) {
        const std::uint64_t start = FrameStart(frame);
        EXPECT_EQ(FrameAt(start), frame);
        // Frame 0 has no microsecond before it; the unsigned subtraction would wrap.
        if (start > 0) {
            EXPECT_EQ(FrameAt(start - 1), frame - 1);
        }
        EXPECT_TRUE(InVerticalRetrace(start));
        EXPECT_TRUE(InVerticalRetrace(start + kRetraceMicros - 1));
        EXPECT_FALSE(InVerticalRetrace(start + kRetraceMicros));
        EXPECT_EQ(NextRetraceEdge(start), start + kRetraceMicros);
        EXPECT_EQ(NextRetraceEdge(start + kRetraceMicros), FrameStart(frame + 1));
    }
}

}  // namespace
}  // namespace vga
