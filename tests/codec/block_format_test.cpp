// The block format's tables, canonical codes, bit packing and the table
// description writer.
#include "codec/block_format.h"

#include <gtest/gtest.h>

#include "codec/bit_writer.h"
#include "tests/codec/kit/block_builder.h"
#include "tests/codec/kit/decode_check.h"

namespace codec_test {
namespace {

using namespace codec;

// First and last value of each code, as the format lists them.
struct Range {
    unsigned code;
    uint32_t first, last;
};

TEST(BlockFormat, LengthCodesCoverTheirRanges) {
    const Range ranges[] = {{0, 2, 2},      {7, 9, 9},      {8, 10, 11},    {11, 16, 17},
                            {12, 18, 21},   {15, 30, 33},   {16, 34, 41},   {19, 58, 65},
                            {20, 66, 81},   {23, 114, 129}, {24, 130, 161}, {27, 226, 257},
                            {28, 258, 321}, {29, 322, 449}, {30, 450, 705}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.code);
        // The table holds length - 2. Code 12 has base 16 and 2 extra bits, so it covers 18 up to
        // 16 + 2 + 4 - 1 = 21.
        EXPECT_EQ(kLengthCodes[r.code].base + 2u, r.first);
        EXPECT_EQ(kLengthCodes[r.code].base + 2u + (1u << kLengthCodes[r.code].extraBits) - 1,
                  r.last);
        // The way back is tried at both ends of the range, where a boundary off by one would give
        // the neighbouring code.
        EXPECT_EQ(lengthCodeOf(static_cast<uint16_t>(r.first - 2)), r.code);
        EXPECT_EQ(lengthCodeOf(static_cast<uint16_t>(r.last - 2)), r.code);
    }
    // Code 31 carries length - 2 itself: 704 stands for 706.
    EXPECT_EQ(lengthCodeOf(704), 31u);
    // With base 0 the 15 extra bits hold the whole value, up to 32767. Code 30 ends at 703, which
    // is length 705, so the encoder's lookup turns to code 31 from 704 on.
    EXPECT_EQ(kLengthCodes[31].base, 0u);
    EXPECT_EQ(kLengthCodes[31].extraBits, 15u);
}

TEST(BlockFormat, DistanceCodesCoverTheirRanges) {
    const Range ranges[] = {{0, 1, 1},        {4, 5, 5},          {5, 6, 7},
                            {6, 8, 9},        {7, 10, 13},        {10, 26, 33},
                            {14, 98, 129},    {18, 386, 513},     {22, 1538, 2049},
                            {26, 6146, 8193}, {29, 16386, 24577}, {30, 24578, 32769}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.code);
        // Distances are stored less 1, where lengths are stored less 2. Code 7 has base 9 and 2
        // extra bits, so it covers 10 to 13.
        EXPECT_EQ(kDistanceCodes[r.code].base + 1u, r.first);
        EXPECT_EQ(kDistanceCodes[r.code].base + 1u + (1u << kDistanceCodes[r.code].extraBits) - 1,
                  r.last);
        EXPECT_EQ(distanceCodeOf(static_cast<uint16_t>(r.first - 1)), r.code);
        EXPECT_EQ(distanceCodeOf(static_cast<uint16_t>(r.last - 1)), r.code);
    }
    EXPECT_EQ(distanceCodeOf(32769), 31u);  // distance 32770, extra value 0
    EXPECT_EQ(distanceCodeOf(64005), 31u);
}

TEST(BlockFormat, SlotTablesHoldTwiceTheCode) {
    std::vector<uint8_t> lengths(kLengthSlotTableSize), distances(kDistanceSlotTableSize);
    // A span of fixed extent may only be made from a range of exactly that size, so the vectors
    // must be allocated with the table sizes.
    fillLengthSlotTable(std::span<uint8_t, kLengthSlotTableSize>(lengths));
    fillDistanceSlotTable(std::span<uint8_t, kDistanceSlotTableSize>(distances));
    // The index is the stored value, not the length: 7 is length 9, code 7, slot 14, and 8 is
    // length 10, code 8, slot 16. The pairs on either side of a code's boundary show that the step
    // falls in the right place.
    EXPECT_EQ(lengths[7], 14);
    EXPECT_EQ(lengths[8], 16);
    EXPECT_EQ(lengths[703], 60);
    EXPECT_EQ(lengths[704], 62);
    EXPECT_EQ(lengths[32002], 62);
    EXPECT_EQ(distances[4], 8);
    EXPECT_EQ(distances[5], 10);
    EXPECT_EQ(distances[32768], 60);
    EXPECT_EQ(distances[32769], 62);
    EXPECT_EQ(distances[64005], 62);
}

// The canonical code of a table entry, most significant bit first.
uint32_t canonical(uint16_t reversed, unsigned length) {
    uint32_t code = 0;
    for (unsigned i = 0; i < length; ++i) code = (code << 1) | ((reversed >> i) & 1);
    return code;
}

TEST(BlockFormat, FixedCodeValues) {
    const auto& code = fixedLiteralLengthCode();
    // The samples sit at the edges of the length groups. The 8-bit codes run from 48 to 191 for
    // symbols 0 to 143 and go on with 192 to 199 for 280 to 287; the 9-bit codes then start at
    // (199 + 1) * 2 = 400 with symbol 144.
    const struct {
        unsigned symbol, length, value;
    } cases[] = {{256, 7, 0},   {0, 8, 48},    {143, 8, 191}, {144, 9, 400},
                 {255, 9, 511}, {280, 8, 192}, {287, 8, 199}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(code.lengths[c.symbol], c.length);
        EXPECT_EQ(canonical(code.codes[c.symbol], c.length), c.value);
    }
    // Codes of equal length are numbered in symbol order, so with 5 bits for all of them each
    // value is the distance code itself.
    for (unsigned d = 0; d < kDistanceCodeCount; ++d) {
        EXPECT_EQ(fixedDistanceCode().lengths[d], 5);
        EXPECT_EQ(canonical(fixedDistanceCode().codes[d], 5), d);
    }
}

TEST(BlockFormat, CanonicalCodesAreBitReversed) {
    // Lengths 3,3,3,3,3,2,4,4 give 010 011 100 101 110 00 1110 1111.
    const std::vector<uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4};
    std::vector<uint16_t> codes(lengths.size());
    assignCanonicalCodes(lengths, codes);
    // The 2-bit code starts at 0. The 3-bit codes start at (0 + 1) * 2 = 2 and run to 6, and the
    // 4-bit codes start at (6 + 1) * 2 = 14.
    const uint32_t expected[] = {2, 3, 4, 5, 6, 0, 14, 15};
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_EQ(canonical(codes[i], lengths[i]), expected[i]) << i;

    // A table with one used code: the single bit 0.
    const std::vector<uint8_t> one = {0, 0, 1};
    // Filled with 7, so that the 0 expected below must have been written and cannot be left over.
    std::vector<uint16_t> oneCode(3, 7);
    assignCanonicalCodes(one, oneCode);
    EXPECT_EQ(oneCode[2], 0);
}

TEST(BlockFormat, BitWriterOrsFieldsFromByteThree) {
    // The vector starts zeroed, which the writer needs because it only ORs bits in.
    std::vector<uint8_t> buffer(16);
    BitWriter writer(buffer);
    writer.putBits(0b101, 3);    // bits 0-2 of byte 3
    writer.putBits(0x7FFF, 15);  // 5 bits in byte 3, 8 in byte 4, 2 in byte 5
    writer.putCode(0b1, 1);      // bit 2 of byte 5
    writer.putBits(0xFFFF0, 4);  // only the low 4 bits count: zero
    EXPECT_EQ(buffer[3], 0b11111101);
    EXPECT_EQ(buffer[4], 0xFF);
    EXPECT_EQ(buffer[5], 0b00000111);
    // 3 + 15 + 1 + 4 = 23 bits are written: two whole bytes from byte 3 on, and seven bits of byte
    // 5. The partly filled byte counts in finish, hence 6.
    EXPECT_EQ(writer.byteIndex(), 5u);
    EXPECT_EQ(writer.bitIndex(), 7u);
    EXPECT_EQ(writer.finish(), 6u);
    writer.putBits(1, 1);  // ends on a byte boundary: the next byte still belongs to the block
    EXPECT_EQ(writer.finish(), 7u);
}

TEST(BlockFormat, DescriptionWriterRoundTripsThroughBothDecoders) {
    // A block with literals, matches and a gap in each table.
    std::vector<Symbol> symbols = literals("description of a table, description of a table");
    symbols.push_back(match(40, 24));
    // This match reaches back 1000 bytes when only 46 + 40 = 86 have been produced, so it points
    // before the start of the output; decoder and reference must agree there too.
    symbols.push_back(match(3, 1000));
    CodedBlock block;
    block.symbols = symbols;
    fitCodeLengths(block);

    LiteralLengthCode literalLength;
    std::copy(block.literalLengthLengths.begin(), block.literalLengthLengths.end(),
              literalLength.lengths.begin());
    DistanceCode distance;
    std::copy(block.distanceLengths.begin(), block.distanceLengths.end(), distance.lengths.begin());
    const TableDescription description = describeTables(literalLength.lengths, distance.lengths);
    // Each count is one more than the highest symbol in use; 't' is the highest letter of the
    // text. Length 40 is looked up as 38 and distance 1000 as 999.
    EXPECT_EQ(description.literalCount, 't' + 1);
    EXPECT_EQ(description.lengthCodeCount, lengthCodeOf(38) + 1);
    EXPECT_EQ(description.distanceCodeCount, distanceCodeOf(999) + 1);
    ASSERT_TRUE(tablesFitDescription(description, literalLength.lengths, distance.lengths));

    // The code for the code lengths is built from the symbols that the description will use, so
    // counting and writing must be given the same description and the same lengths.
    std::array<uint16_t, kCodeLengthSymbols> codeLengthFrequencies{};
    countCodeLengthSymbols(description, literalLength.lengths, distance.lengths,
                           codeLengthFrequencies);
    CodeLengthCode codeLengthCode;
    const auto codeLengthLengths = huffmanLengths(
        std::vector<uint32_t>(codeLengthFrequencies.begin(), codeLengthFrequencies.end()), 15);
    std::copy(codeLengthLengths.begin(), codeLengthLengths.end(), codeLengthCode.lengths.begin());
    assignCanonicalCodes(codeLengthCode);

    std::vector<uint8_t> buffer(4096);
    BitWriter writer(buffer);
    writeTableDescription(writer, description, literalLength.lengths, distance.lengths,
                          codeLengthCode);
    // The symbols follow with the test writer's bits, appended to the description's.
    TestBitWriter tail;
    // Whole bytes first, then only the used bits of the last one, so that the symbols go on at the
    // very bit where the description stopped. Padding in between would be read as symbols.
    for (uint32_t i = 0; i < writer.byteIndex(); ++i) tail.byte(buffer[i]);
    tail.bits(buffer[writer.byteIndex()], writer.bitIndex());
    writeSymbols(tail, symbols, block.literalLengthLengths, block.distanceLengths);
    std::vector<uint8_t> entry = tail.blockBytes();
    // The header goes in last, over the bytes at the front that the writer skipped by starting at
    // byte 3.
    writeBlockHeader(entry.data(),
                     BlockHeader{kBlockCompressed, static_cast<uint16_t>(decodedLength(symbols))});

    auto buffers = unpackingBuffers();
    ASSERT_NE(buffers, nullptr);
    const CodecRun run = runDecoder(*buffers, entry, decodedLength(symbols), false);
    EXPECT_EQ(run.result.status, DecodeStatus::Done);
    EXPECT_EQ(differenceFromReference(run, referenceDecode(entry, decodedLength(symbols), false)),
              "");
}

TEST(BlockFormat, TablesThatTheStreamCannotCarry) {
    // Shortest and longest code of one table: each table's lengths must lie
    // within base + 1 .. base + 15, and no code may pass 16 bits.
    const struct {
        uint8_t shortest, longest;
        bool fits;
    } cases[] = {{2, 16, true}, {1, 15, true}, {1, 16, false}, {2, 17, false}};
    // A shortest code of 1 forces base 0, which reaches only 15; a shortest of 2 allows base 1,
    // which reaches 16.
    for (const auto& c : cases) {
        for (bool inDistances : {false, true}) {
            SCOPED_TRACE(testing::Message() << int{c.shortest} << ".." << int{c.longest}
                                            << (inDistances ? " distances" : " literals"));
            // The table not under test stays all zero, so the fitting cases also show that a table
            // without any used code is accepted.
            std::vector<uint8_t> literalLength(kLiteralLengthSymbols), distance(kDistanceCodeCount);
            std::vector<uint8_t>& table = inDistances ? distance : literalLength;
            table[3] = c.shortest;
            table[4] = c.longest;
            EXPECT_EQ(tablesFitDescription(describeTables(literalLength, distance), literalLength,
                                           distance),
                      c.fits);
        }
    }
}

}  // namespace
}  // namespace codec_test
