#include "codec/codec.h"
#include "codec/load_little_endian.h"

namespace codec {

void CheckValue::fold(std::span<const uint8_t> bytes) {
    // Eight bytes at a time: the two halves of a little-endian word hold the
    // lanes 0-3 twice over, as the run starts at lane 0. Four words a round
    // into separate sums, which do not wait on each other.
    uint64_t sums[4] = {};
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32)
        for (int k = 0; k < 4; ++k) sums[k] ^= loadLittleEndian64(bytes.data() + i + 8 * k);
    uint64_t words = sums[0] ^ sums[1] ^ sums[2] ^ sums[3];
    for (; i + 8 <= bytes.size(); i += 8) words ^= loadLittleEndian64(bytes.data() + i);
    uint32_t lanes = static_cast<uint32_t>(words) ^ static_cast<uint32_t>(words >> 32);
    for (; i < bytes.size(); ++i) lanes ^= static_cast<uint32_t>(bytes[i]) << (8 * (i & 3));
    lanes_ ^= lanes;
}

PasswordKey foldPassword(std::string_view password) {
    PasswordKey key;
    key.set = !password.empty();
    for (std::size_t i = 0; i < password.size(); ++i)
        key.value ^= static_cast<uint32_t>(static_cast<uint8_t>(password[i])) << (8 * (i & 3));
    return key;
}

uint32_t sealCheckValue(uint32_t checkValue, const PasswordKey& key) {
    return key.set ? checkValue ^ key.value : checkValue;
}

bool checkValueMatches(uint32_t computed, uint32_t stored, bool entryHasPassword,
                       const PasswordKey& key) {
    const uint32_t expected = entryHasPassword && key.set ? stored ^ key.value : stored;
    return computed == expected;
}

}  // namespace codec
