#include "platform/vga/timing.h"

#include <gtest/gtest.h>

namespace vga {
namespace {

TEST(Timing, SeventyFramesASecondEachOpeningWithItsRetrace) {
    EXPECT_EQ(frameStart(70), 1'000'000u);
    EXPECT_EQ(frameStart(1), 14285u);
    for (std::uint64_t frame : {0ull, 1ull, 69ull, 70ull, 12345ull}) {
        const std::uint64_t start = frameStart(frame);
        EXPECT_EQ(frameAt(start), frame);
        if (start > 0) {
            EXPECT_EQ(frameAt(start - 1), frame - 1);
        }
        EXPECT_TRUE(inVerticalRetrace(start));
        EXPECT_TRUE(inVerticalRetrace(start + kRetraceMicros - 1));
        EXPECT_FALSE(inVerticalRetrace(start + kRetraceMicros));
        EXPECT_EQ(nextRetraceEdge(start), start + kRetraceMicros);
        EXPECT_EQ(nextRetraceEdge(start + kRetraceMicros), frameStart(frame + 1));
    }
}

}  // namespace
}  // namespace vga
