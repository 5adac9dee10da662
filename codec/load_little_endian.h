// Eight bytes at any address as one little-endian word: the bit reader's refill and the
// check value's lanes both take the stream's bytes in file order, low byte first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace codec {

inline uint64_t loadLittleEndian64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

}  // namespace codec
