// foldPassword and the password key.
#include "engine/engine_state.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FoldPassword, FourCharactersAreTheKeyAndLongerOnesWrap) {
    EXPECT_EQ(foldPassword(""), (PasswordKey{0, 0, 0, 0}));
    EXPECT_EQ(foldPassword("abcd"), (PasswordKey{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(foldPassword("abcde"), (PasswordKey{'a' ^ 'e', 'b', 'c', 'd'}));
    EXPECT_EQ(foldPassword("ab"), (PasswordKey{'a', 'b', 0, 0}));
    // Two passwords with the same key.
    EXPECT_EQ(foldPassword("aaaaa\x00"), foldPassword(std::string("\x00\x61\x61\x61", 4)));
    EXPECT_EQ(KeyValue({0x11, 0x22, 0x33, 0x44}), 0x44332211u);
}

}  // namespace
}  // namespace engine
