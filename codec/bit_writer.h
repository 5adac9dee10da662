// BitWriter: packs fields and Huffman codes into a block buffer.
//
// Bits fill each byte from its least significant bit upward. The writer never
// clears: it ORs into bytes the caller zeroed beforehand (the encoder zeroes
// the first 32003 bytes of the block buffer before every block). It starts at
// byte 3, bit 0, behind the space kept for the block header.
//
// Fixed-width fields go least significant bit first. Codes are stored already
// bit-reversed (see assignCanonicalCodes), so putCode sends them the same way
// and the canonical code goes out most significant bit first.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>

namespace codec {

class BitWriter {
public:
    static constexpr uint32_t kFirstByte = 3;  // behind the block header

    // The caller keeps every write at least 3 bytes inside the buffer: the
    // encoder stops a block at byte 31997, far below the 32016-byte buffer.
    explicit BitWriter(std::span<uint8_t> buffer) : buffer_(buffer) {}

    // A fixed-width field of up to 16 bits; bits of value above width are ignored.
    void putBits(uint32_t value, unsigned width) {
        assert(width <= 16);
        orIn(value & ((1u << width) - 1), width);
    }

    // A bit-reversed code of up to 16 bits.
    void putCode(uint32_t code, unsigned length) { putBits(code, length); }

    uint32_t byteIndex() const { return byteIndex_; }
    unsigned bitIndex() const { return bitIndex_; }

    // Moves to the start of a byte; the encoder uses it to mark a block that
    // must be stored (byte index 32003).
    void setByteIndex(uint32_t index) {
        byteIndex_ = index;
        bitIndex_ = 0;
    }

    // Size of the block from its first header byte: the byte that holds the
    // next free bit always belongs to the block.
    uint32_t finish() const { return byteIndex_ + 1; }

private:
    void orIn(uint32_t value, unsigned width) {
        assert(byteIndex_ + 2 < buffer_.size());
        const uint32_t shifted = value << bitIndex_;  // at most 23 bits
        uint8_t* p = buffer_.data() + byteIndex_;
        p[0] |= static_cast<uint8_t>(shifted);
        p[1] |= static_cast<uint8_t>(shifted >> 8);
        p[2] |= static_cast<uint8_t>(shifted >> 16);
        bitIndex_ += width;
        byteIndex_ += bitIndex_ >> 3;
        bitIndex_ &= 7;
    }

    std::span<uint8_t> buffer_;
    uint32_t byteIndex_ = kFirstByte;
    unsigned bitIndex_ = 0;
};

}  // namespace codec
