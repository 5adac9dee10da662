// Codec set-up: which buffers each operation obtains, against the memory budget.
#include <gtest/gtest.h>

#include "codec/codec.h"

namespace codec {
namespace {

class CodecSetUpTest : public ::testing::Test {
protected:
    void TearDown() override { dos::SetMemoryBudget(dos::kDefaultMemoryBudget); }
};

TEST_F(CodecSetUpTest, OperationsThatUnpack) {
    for (const char* name : {"test", "extract", "extractpath", "extractmva"})
        EXPECT_TRUE(isUnpacking(name)) << name;
    for (const char* name : {"add", "freshen", "update", "MVA", "SEA", "tes", ""})
        EXPECT_FALSE(isUnpacking(name)) << name;
}

TEST_F(CodecSetUpTest, BuffersByOperationAndBudget) {
    // Unpacking needs 96032 bytes, LessMem packing 161631, other packing 289695.
    const struct {
        const char* operation;
        CompressionMethod method;
        uint32_t budget;
        CodecResult result;
    } cases[] = {
        {"extract", CompressionMethod::Max, 96032, CodecOk},
        {"test", CompressionMethod::Normal, 96031, CodecNoMemory},
        {"add", CompressionMethod::LessMem, 200000, CodecOk},
        {"add", CompressionMethod::Normal, 200000, CodecNoMemory},
        {"update", CompressionMethod::SuperFast, 289800, CodecOk},
        {"SEA", CompressionMethod::Fast, 289000, CodecNoMemory},
        {"add", CompressionMethod::LessMem, 161000, CodecNoMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.operation << " method " << int(c.method) << " budget " << c.budget);
        dos::SetMemoryBudget(c.budget);
        auto buffers = std::make_unique<CodecBuffers>();
        EXPECT_EQ(codecSetUp(*buffers, c.operation, c.method), c.result);
        if (c.result != CodecOk) continue;
        EXPECT_EQ(buffers->window.size(), kWindowBufferSize);
        EXPECT_EQ(buffers->blockBuffer.size(), kBlockBufferSize);
        const bool packing = !isUnpacking(c.operation);
        EXPECT_EQ(static_cast<bool>(buffers->headTable), packing);
        EXPECT_EQ(static_cast<bool>(buffers->firstPlane),
                  packing && c.method != CompressionMethod::LessMem);
    }
}

TEST_F(CodecSetUpTest, FixedCodesOnlyForPackingWithSuperFast) {
    auto buffers = std::make_unique<CodecBuffers>();
    ASSERT_EQ(codecSetUp(*buffers, "add", CompressionMethod::SuperFast), CodecOk);
    EXPECT_TRUE(buffers->fixedCodes);
    buffers = std::make_unique<CodecBuffers>();
    ASSERT_EQ(codecSetUp(*buffers, "extract", CompressionMethod::SuperFast), CodecOk);
    EXPECT_FALSE(buffers->fixedCodes);
}

}  // namespace
}  // namespace codec
