// A growing bit writer for building coded streams in tests, independent of
// the codec's BitWriter: fields go least significant bit first, Huffman codes
// most significant bit first, exactly as the block format packs them.
#pragma once

#include <cstdint>
#include <vector>

namespace codec_test {

class TestBitWriter {
public:
    // A fixed-width field, least significant bit first.
    TestBitWriter& bits(uint32_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i) bit((value >> i) & 1);
        return *this;
    }
    // A canonical code as the code tables give it, most significant bit first.
    TestBitWriter& huffman(uint32_t code, unsigned length) {
        for (unsigned i = length; i > 0; --i) bit((code >> (i - 1)) & 1);
        return *this;
    }
    TestBitWriter& byte(uint8_t value) { return bits(value, 8); }

    // The bytes so far; a block's stream always ends with the byte that holds
    // the next free bit, so a stream ending on a byte boundary gets one more.
    std::vector<uint8_t> blockBytes() const {
        std::vector<uint8_t> out = bytes_;
        if (bitCount_ % 8 == 0) out.push_back(0);
        return out;
    }
    // The bytes so far, without that final byte.
    const std::vector<uint8_t>& rawBytes() const { return bytes_; }
    uint64_t bitCount() const { return bitCount_; }

private:
    void bit(unsigned value) {
        if (bitCount_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<uint8_t>(value << (bitCount_ % 8));
        ++bitCount_;
    }

    std::vector<uint8_t> bytes_;
    uint64_t bitCount_ = 0;
};

}  // namespace codec_test
