// CheckValue lanes and the password key rule.
#include <gtest/gtest.h>

#include <random>

#include "codec/codec.h"

namespace codec {
namespace {

uint32_t laneByLane(std::span<const uint8_t> bytes) {
    uint32_t lanes = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) lanes ^= uint32_t{bytes[i]} << (8 * (i % 4));
    return lanes;
}

TEST(CheckValue, XorsBytesIntoFourLanes) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    CheckValue check;
    check.fold(bytes);
    EXPECT_EQ(check.value(), 0x04030204u);  // byte 5 falls into lane 0 again
    check.clear();
    EXPECT_EQ(check.value(), 0u);
}

TEST(CheckValue, MatchesTheLaneRuleForEveryLength) {
    std::mt19937 random(3);
    std::vector<uint8_t> bytes(100);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        CheckValue check;
        check.fold(std::span(bytes).first(size));
        EXPECT_EQ(check.value(), laneByLane(std::span(bytes).first(size))) << size;
    }
}

TEST(CheckValue, EveryRunStartsAtLaneZero) {
    // Two runs of 3 bytes: the second run's first byte goes to lane 0, not 3.
    const std::vector<uint8_t> run = {0x10, 0x20, 0x30};
    CheckValue check;
    check.fold(run);
    check.fold(run);
    EXPECT_EQ(check.value(), 0u);
}

TEST(PasswordKey, FoldsCharactersIntoFourBytes) {
    EXPECT_FALSE(foldPassword("").set);
    EXPECT_EQ(foldPassword("").value, 0u);
    EXPECT_EQ(foldPassword("AB").value, 0x4241u);
    EXPECT_EQ(foldPassword("ABCD").value, 0x44434241u);
    // The fifth character folds into byte 0 again.
    EXPECT_EQ(foldPassword("ABCDE").value, 0x44434241u ^ 'E');
    // Different passwords can give the same key; one that folds to 0 is still set.
    EXPECT_EQ(foldPassword("ABCDA").value, foldPassword(std::string_view("\0BCD", 4)).value);
    EXPECT_TRUE(foldPassword("ABCDABCD").set);
    EXPECT_EQ(foldPassword("ABCDABCD").value, 0u);
    EXPECT_EQ(foldPassword("\x81\x94").value, 0x9481u);  // code page 437 letters as bytes
}

TEST(PasswordKey, SealsAndChecksTheStoredValue) {
    const uint32_t computed = 0x12345678;
    const PasswordKey right = foldPassword("geheim");
    const PasswordKey wrong = foldPassword("falsch");
    const PasswordKey none = foldPassword("");
    const uint32_t sealed = sealCheckValue(computed, right);
    EXPECT_EQ(sealed, computed ^ right.value);
    EXPECT_EQ(sealCheckValue(computed, none), computed);

    const struct {
        uint32_t stored;
        bool entryHasPassword;
        const PasswordKey& key;
        bool matches;
    } cases[] = {
        {sealed, true, right, true},     // the right password
        {sealed, true, wrong, false},    // another password
        {sealed, true, none, false},     // no password for a protected entry
        {computed, false, right, true},  // an unprotected entry ignores the password
        {computed, false, none, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkValueMatches(computed, c.stored, c.entryHasPassword, c.key), c.matches);
}

}  // namespace
}  // namespace codec
