// The layout every block-decoder fuzz input shares, so that the seed maker
// and the target agree:
//   byte 0      option bits: 1 = the entry uses the fixed code
//   bytes 1-3   the entry's file size, little-endian (at most 1 MiB is used)
//   byte 4      where the data are cut into two volumes: 0 = not at all,
//               else at (data size x byte / 256)
//   the rest    the entry's coded data
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fuzz {

inline constexpr std::size_t kDecodeInputHeader = 5;
inline constexpr uint32_t kMaxFileSize = 1u << 20;

struct DecodeInput {
    bool fixedCodes = false;
    uint32_t fileSize = 0;
    uint8_t cut = 0;
    std::span<const uint8_t> entry;
};

inline bool ParseDecodeInput(std::span<const uint8_t> bytes, DecodeInput& input) {
    if (bytes.size() < kDecodeInputHeader) return false;
    input.fixedCodes = (bytes[0] & 1) != 0;
    input.fileSize = bytes[1] | (bytes[2] << 8) | (uint32_t{bytes[3]} << 16);
    if (input.fileSize > kMaxFileSize) input.fileSize = kMaxFileSize;
    input.cut = bytes[4];
    input.entry = bytes.subspan(kDecodeInputHeader);
    return true;
}

inline std::vector<uint8_t> MakeDecodeInput(bool fixedCodes, uint32_t fileSize, uint8_t cut,
                                            std::span<const uint8_t> entry) {
    std::vector<uint8_t> bytes = {
        static_cast<uint8_t>(fixedCodes ? 1 : 0), static_cast<uint8_t>(fileSize),
        static_cast<uint8_t>(fileSize >> 8), static_cast<uint8_t>(fileSize >> 16), cut};
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

}  // namespace fuzz
