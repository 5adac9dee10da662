// Codec set-up: which buffers packing and unpacking obtain, against the memory budget.
#include <gtest/gtest.h>

#include "codec/codec.h"

namespace codec {
namespace {

class CodecSetUpTest : public ::testing::Test {
protected:
    // The budget outlives a test, so it is put back here, which also happens when an assertion
    // ends the test early. Otherwise a small budget would make later tests in the same program run
    // out of memory.
    void TearDown() override { dos::SetMemoryBudget(dos::kDefaultMemoryBudget); }
};

TEST_F(CodecSetUpTest, BuffersByDirectionAndBudget) {
    // Unpacking needs 96032 bytes, LessMem packing 161631, other packing 289695.
    const struct {
        Direction direction;
        CompressionMethod method;
        uint32_t budget;
        CodecResult result;
    } cases[] = {
        {Direction::Unpack, CompressionMethod::Max, 96032, CodecOk},
        {Direction::Unpack, CompressionMethod::Normal, 96031, CodecNoMemory},
        {Direction::Pack, CompressionMethod::LessMem, 200000, CodecOk},
        {Direction::Pack, CompressionMethod::Normal, 200000, CodecNoMemory},
        {Direction::Pack, CompressionMethod::SuperFast, 289800, CodecOk},
        {Direction::Pack, CompressionMethod::Fast, 289000, CodecNoMemory},
        {Direction::Pack, CompressionMethod::LessMem, 161000, CodecNoMemory},
    };
    for (const auto& c : cases) {
        const bool packing = c.direction == Direction::Pack;
        SCOPED_TRACE(testing::Message() << (packing ? "pack" : "unpack") << " method "
                                        << int(c.method) << " budget " << c.budget);
        dos::SetMemoryBudget(c.budget);
        // New buffers for each case, so that nothing left from the one before can satisfy the
        // checks.
        auto buffers = std::make_unique<CodecBuffers>();
        EXPECT_EQ(codecSetUp(*buffers, c.direction, c.method), c.result);
        // After a refusal only the result is checked, not what the buffers hold.
        if (c.result != CodecOk) continue;
        EXPECT_EQ(buffers->window.size(), kWindowBufferSize);
        EXPECT_EQ(buffers->blockBuffer.size(), kBlockBufferSize);
        EXPECT_EQ(static_cast<bool>(buffers->headTable), packing);
        EXPECT_EQ(static_cast<bool>(buffers->firstPlane),
                  packing && c.method != CompressionMethod::LessMem);
    }
}

TEST_F(CodecSetUpTest, FixedCodesOnlyForPackingWithSuperFast) {
    auto buffers = std::make_unique<CodecBuffers>();
    ASSERT_EQ(codecSetUp(*buffers, Direction::Pack, CompressionMethod::SuperFast), CodecOk);
    EXPECT_TRUE(buffers->fixedCodes);
    // A new object, so that the flag set by packing cannot carry over; the method is the same, and
    // only the direction differs.
    buffers = std::make_unique<CodecBuffers>();
    ASSERT_EQ(codecSetUp(*buffers, Direction::Unpack, CompressionMethod::SuperFast), CodecOk);
    EXPECT_FALSE(buffers->fixedCodes);
}

}  // namespace
}  // namespace codec
