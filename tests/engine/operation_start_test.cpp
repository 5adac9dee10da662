// Which request words set the codec up for unpacking and which for packing.
#include "engine/operation_start.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CodecDirection, WordsBeginningTestOrExtrUnpackAllOthersPack) {
    for (const char* word : {"test", "extract", "extractpath", "extractmva"})
        EXPECT_EQ(CodecDirection(word), codec::Direction::Unpack) << word;
    for (const char* word : {"add", "freshen", "update", "MVA", "SEA", "tes", ""})
        EXPECT_EQ(CodecDirection(word), codec::Direction::Pack) << word;
}

}  // namespace
}  // namespace engine
