// Hand-derived streams: small inputs whose parse and tables were worked out
// from the rules field by field; the packer must give exactly these bytes.
#include <gtest/gtest.h>

#include "codec/codec.h"
#include "tests/codec/kit/test_bit_writer.h"
#include "tests/codec/pack_helpers.h"

namespace {

using codec_test::TestBitWriter;

std::vector<uint8_t> block(uint8_t flags, uint16_t length, const TestBitWriter& stream) {
    std::vector<uint8_t> out = {flags, static_cast<uint8_t>(length),
                                static_cast<uint8_t>(length >> 8)};
    const std::vector<uint8_t> body = stream.blockBytes();
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// 64 zero bytes, Normal: at 32003 the run check against the zero byte at 32002
// gives one match (distance 1, length 64) for the whole block.
TEST(GoldenStreams, ZerosAreOneRunMatchWithNormal) {
    TestBitWriter s;
    s.bits(1, 4);                                  // H: code length symbols 0..1 are sent
    s.bits(1, 4).bits(1, 4);                       // both have length 1 (frequencies 19 and 2)
    s.bits(1, 6);                                  // D = 1: distance code 0 only
    s.bits(0, 4);                                  // B_D = 0 (its length is 1)
    s.huffman(1, 1);                               // distance code 0: symbol 1 (length 1 + 0)
    s.bits(20, 6);                                 // C = 20: length codes 0..19
    s.bits(0, 4);                                  // B_C = 0
    for (int k = 0; k < 19; ++k) s.huffman(0, 1);  // length codes 0..18 unused
    s.huffman(1, 1);                               // length code 19 (lengths 58..65): length 1
    s.bits(0, 9);                                  // N = 0: no literal
    s.huffman(0, 1);                               // symbol 256 + 19, the only one: code 0
    s.bits(64 - 58, 3);                            // its extra bits
    s.huffman(0, 1);                               // distance code 0: code 0, no extra bits
    const auto packed = packtest::pack(3, std::vector<uint8_t>(64, 0));
    EXPECT_EQ(packed.blocks, block(3, 64, s));  // compressed, folding not abandoned
}

// "abc" ten times, SuperFast: six literals while the head table fills, then
// four matches (distance 6, length 6), each found at the hash head.
TEST(GoldenStreams, RepeatsWithTheFixedCode) {
    std::vector<uint8_t> file;
    for (int i = 0; i < 10; ++i) file.insert(file.end(), {'a', 'b', 'c'});
    TestBitWriter s;
    for (uint8_t byte : {'a', 'b', 'c', 'a', 'b', 'c'})
        s.huffman(0x30 + byte, 8);  // literals 0..143
    for (int i = 0; i < 4; ++i) {
        s.huffman(4, 7);  // symbol 260: length code 4 (length 6)
        s.huffman(5, 5);  // distance code 5 (distances 6..7)
        s.bits(0, 1);     // distance 6
    }
    const auto packed = packtest::pack(0, file);
    EXPECT_EQ(packed.blocks, block(1, 30, s));
    EXPECT_TRUE(packed.result.fixedCodes);
}

// Coded forms that are not shorter than the block are stored raw; a folded
// text chunk is stored with its CR LF pairs, as read.
TEST(GoldenStreams, ShortBlocksAreStoredRaw) {
    EXPECT_EQ(packtest::pack(1, {0x41}).blocks, (std::vector<uint8_t>{0, 1, 0, 0x41}));
    EXPECT_EQ(packtest::pack(3, {'a', 13, 10, 'b', 13, 10}).blocks,
              (std::vector<uint8_t>{0, 6, 0, 'a', 13, 10, 'b', 13, 10}));
}

}  // namespace
