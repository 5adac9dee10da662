// BitReader: reads a block's bit stream one bit at a time.
//
// The plain form of the reader: a byte index and a one-bit mask that walks
// from bit 0 to bit 7 of each byte. It is the yardstick for the table-driven
// decoder and serves where speed does not matter. Reads past the end of the
// data give zero bits and mark the reader as overrun, so damaged input can
// never make it read outside its span.
#pragma once

#include <cstdint>
#include <span>

namespace codec {

class BitReader {
public:
    static constexpr uint32_t kFirstByte = 3;  // behind the block header

    explicit BitReader(std::span<const uint8_t> data, uint32_t byteIndex = kFirstByte)
        : data_(data), byteIndex_(byteIndex) {}

    unsigned getBit() {
        unsigned bit = 0;
        if (byteIndex_ < data_.size()) bit = (data_[byteIndex_] & mask_) != 0;
        else overrun_ = true;
        mask_ = static_cast<uint8_t>(mask_ << 1);
        if (mask_ == 0) {
            mask_ = 1;
            ++byteIndex_;
        }
        return bit;
    }

    // `count` bits, the first read becoming the least significant.
    uint32_t getBits(unsigned count) {
        uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i) value |= static_cast<uint32_t>(getBit()) << i;
        return value;
    }

    // The byte that holds the next unread bit; a block ends with that byte.
    uint32_t byteIndex() const { return byteIndex_; }
    bool overrun() const { return overrun_; }

private:
    std::span<const uint8_t> data_;
    uint32_t byteIndex_;
    uint8_t mask_ = 1;
    bool overrun_ = false;
};

}  // namespace codec
