/*
 * Turns block headers, match values and Huffman code lengths into the numbers the format stores,
 * and writes the description of a block's three code tables. The encoder builds its code lengths
 * first, then assigns canonical codes, describes the tables, checks that the description can carry
 * them, counts the code length symbols to build one more code from them, and writes the
 * description with that code. The checking, counting and writing steps walk the same table views,
 * so they agree on order, counts and bases. The fixed codes take the same path to canonical codes
 * but are built once and shared.
 */
#include "codec/block_format.h"

#include <algorithm>

namespace codec {

// The length is stored low byte first, whatever the host: bytes 0x00 and 0x7D after the flags give
// 0x7D00 = 32000. Three bytes must be readable at `bytes`.
BlockHeader readBlockHeader(const uint8_t* bytes) {
    return BlockHeader{bytes[0], static_cast<uint16_t>(bytes[1] | (bytes[2] << 8))};
}

void writeBlockHeader(uint8_t* bytes, BlockHeader header) {
    bytes[0] = header.flags;
    bytes[1] = static_cast<uint8_t>(header.length);
    bytes[2] = static_cast<uint8_t>(header.length >> 8);
}

namespace {

// The last code among `codes` whose first value is not above `value`.
unsigned codeOf(std::span<const ExtraBitsCode> codes, uint16_t value) {
    // The scan stops at the first base above value, so bases must rise through the span; a value
    // below the second base gets code 0.
    unsigned code = 0;
    while (code + 1 < codes.size() && codes[code + 1].base <= value) ++code;
    return code;
}

// Length code 31 carries the whole value, so its base is 0; it takes every
// value past the 706 - 2 where code 30 ends.
constexpr uint16_t kFirstLongLength = 704;

}  // namespace

// Code 31 is kept out of the search because its base of 0 would break the rising order: a scan
// that got as far as code 30 would then step on to 31 for any value.
unsigned lengthCodeOf(uint16_t lengthMinus2) {
    return lengthMinus2 >= kFirstLongLength
               ? 31
               : codeOf(std::span(kLengthCodes).first(31), lengthMinus2);
}

unsigned distanceCodeOf(uint16_t distanceMinus1) { return codeOf(kDistanceCodes, distanceMinus1); }

// Each entry is twice the code, indexed by the length minus 2.
void fillLengthSlotTable(std::span<uint8_t, kLengthSlotTableSize> table) {
    for (std::size_t value = 0; value < table.size(); ++value)
        table[value] = static_cast<uint8_t>(2 * lengthCodeOf(static_cast<uint16_t>(value)));
}

void fillDistanceSlotTable(std::span<uint8_t, kDistanceSlotTableSize> table) {
    for (std::size_t value = 0; value < table.size(); ++value)
        table[value] = static_cast<uint8_t>(2 * distanceCodeOf(static_cast<uint16_t>(value)));
}

void assignCanonicalCodes(std::span<const uint8_t> lengths, std::span<uint16_t> codes) {
    // Codes of one length follow each other in symbol order; the first code of
    // each length continues from the last code of the shorter lengths.
    constexpr unsigned kLongest = 31;
    // Lengths past kLongest share its slot, which keeps the indexes below inside the arrays.
    // buildCodeLengths sets no limit, so overlong lengths can arrive here; encodeBlock gives up
    // such a block through tablesFitDescription before any of its codes is written.
    std::array<uint32_t, kLongest + 2> count{};
    for (uint8_t length : lengths) count[std::min<unsigned>(length, kLongest)]++;
    // Unused symbols must not take up code space, or the first code of length 1 would no longer be
    // 0.
    count[0] = 0;
    std::array<uint32_t, kLongest + 2> next{};
    uint32_t code = 0;
    for (unsigned length = 1; length <= kLongest; ++length) {
        // Lengths 2, 1, 3, 3 give first codes 0 for length 1, (0 + 1) * 2 = 2 for length 2 and (2
        // + 1) * 2 = 6 for length 3, so the symbols get 10, 0, 110 and 111 in binary.
        code = (code + count[length - 1]) << 1;
        next[length] = code;
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const unsigned length = std::min<unsigned>(lengths[symbol], kLongest);
        if (length == 0) {
            codes[symbol] = 0;
            continue;
        }
        uint32_t canonical = next[length]++;
        // The bits are turned round because the writers put out the lowest bit first, while a
        // prefix code has to be met from its top bit: 110 is kept as 011.
        uint32_t reversed = 0;
        for (unsigned bit = 0; bit < length; ++bit, canonical >>= 1)
            reversed = (reversed << 1) | (canonical & 1);
        codes[symbol] = static_cast<uint16_t>(reversed);
    }
}

namespace {

template <std::size_t Size>
CodeTable<Size> makeFixedCode(uint8_t (*lengthOf)(std::size_t)) {
    CodeTable<Size> table;
    for (std::size_t symbol = 0; symbol < Size; ++symbol) table.lengths[symbol] = lengthOf(symbol);
    assignCanonicalCodes(table);
    return table;
}

// The same lengths as Deflate's fixed code. The 24 seven-bit codes start at 0, so the eight-bit
// ones start at (0 + 24) * 2 = 48, which is symbol 0's code before reversal.
uint8_t fixedLiteralLengthLength(std::size_t symbol) {
    if (symbol < 144) return 8;
    if (symbol < 256) return 9;
    if (symbol < 280) return 7;
    return 8;
}

uint8_t fixedDistanceLength(std::size_t) { return 5; }

}  // namespace

// Built on the first call; the reference stays valid from then on.
const CodeTable<kLiteralLengthSymbols>& fixedLiteralLengthCode() {
    static const auto table = makeFixedCode<kLiteralLengthSymbols>(fixedLiteralLengthLength);
    return table;
}

const CodeTable<kDistanceCodeCount>& fixedDistanceCode() {
    static const auto table = makeFixedCode<kDistanceCodeCount>(fixedDistanceLength);
    return table;
}

namespace {

// One table as the description sends it: its code lengths and its base.
struct SentTable {
    std::span<const uint8_t> lengths;
    uint8_t base;
};

// Unused symbols at the end are not sent; 0 means that the table has no used symbol at all.
uint16_t highestUsedPlusOne(std::span<const uint8_t> lengths) {
    for (std::size_t i = lengths.size(); i > 0; --i)
        if (lengths[i - 1] != 0) return static_cast<uint16_t>(i);
    return 0;
}

// One below the shortest used length, so that a used length never maps to symbol 0, which marks an
// unused one. Lengths 7, 0, 9 give base 6 and symbols 1, 0, 3.
uint8_t baseOf(std::span<const uint8_t> lengths) {
    unsigned smallest = 0;
    for (uint8_t length : lengths)
        if (length != 0 && (smallest == 0 || length < smallest)) smallest = length;
    return smallest == 0 ? 0 : static_cast<uint8_t>(smallest - 1);
}

// The spans point into the caller's length arrays, which must outlive the result.
std::array<SentTable, 3> sentTables(const TableDescription& d,
                                    std::span<const uint8_t> literalLength,
                                    std::span<const uint8_t> distance) {
    // In the order of the description: distances, length codes, literals.
    return {{{distance.first(d.distanceCodeCount), d.distanceBase},
             {literalLength.subspan(kLiteralCount, d.lengthCodeCount), d.lengthBase},
             {literalLength.first(d.literalCount), d.literalBase}}};
}

unsigned codeLengthSymbol(uint8_t length, uint8_t base) { return length == 0 ? 0 : length - base; }

}  // namespace

TableDescription describeTables(std::span<const uint8_t> literalLengthLengths,
                                std::span<const uint8_t> distanceLengths) {
    TableDescription d;
    const auto literals = literalLengthLengths.first(kLiteralCount);
    const auto lengthCodes = literalLengthLengths.subspan(kLiteralCount, kLengthCodeCount);
    d.literalCount = highestUsedPlusOne(literals);
    d.lengthCodeCount = static_cast<uint8_t>(highestUsedPlusOne(lengthCodes));
    d.distanceCodeCount =
        static_cast<uint8_t>(highestUsedPlusOne(distanceLengths.first(kDistanceCodeCount)));
    d.literalBase = baseOf(literals.first(d.literalCount));
    d.lengthBase = baseOf(lengthCodes.first(d.lengthCodeCount));
    d.distanceBase = baseOf(distanceLengths.first(d.distanceCodeCount));
    return d;
}

// Base and symbol must each stay within 15. Lengths 1 and 16 in one table fail, as base 0 makes 16
// a symbol of 16; lengths 2 and 16 pass with base 1 and symbols 1 and 15. It has to succeed before
// countCodeLengthSymbols, which uses the symbols as indexes unchecked.
bool tablesFitDescription(const TableDescription& description,
                          std::span<const uint8_t> literalLengthLengths,
                          std::span<const uint8_t> distanceLengths) {
    for (const SentTable& table : sentTables(description, literalLengthLengths, distanceLengths)) {
        if (table.base > 15) return false;
        for (uint8_t length : table.lengths)
            if (length > kMaxCodeLength || codeLengthSymbol(length, table.base) > 15) return false;
    }
    return true;
}

// Adds to what `frequencies` holds, so the caller zeroes it first.
void countCodeLengthSymbols(const TableDescription& description,
                            std::span<const uint8_t> literalLengthLengths,
                            std::span<const uint8_t> distanceLengths,
                            std::span<uint16_t, kCodeLengthSymbols> frequencies) {
    for (const SentTable& table : sentTables(description, literalLengthLengths, distanceLengths))
        for (uint8_t length : table.lengths) frequencies[codeLengthSymbol(length, table.base)]++;
}

// codeLengthCode must come from the counts of these same tables; otherwise a symbol could be met
// that has no code.
void writeTableDescription(BitWriter& writer, const TableDescription& description,
                           std::span<const uint8_t> literalLengthLengths,
                           std::span<const uint8_t> distanceLengths,
                           const CodeLengthCode& codeLengthCode) {
    // The count is sent less one in 4 bits, so at least one length goes out even when no symbol is
    // used.
    const uint16_t sentCodeLengths =
        std::max<uint16_t>(highestUsedPlusOne(codeLengthCode.lengths), 1);
    writer.putBits(sentCodeLengths - 1u, 4);
    for (unsigned symbol = 0; symbol < sentCodeLengths; ++symbol)
        writer.putBits(codeLengthCode.lengths[symbol], 4);

    const std::array<unsigned, 3> countWidths = {6, 6, 9};
    const auto tables = sentTables(description, literalLengthLengths, distanceLengths);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        writer.putBits(static_cast<uint32_t>(tables[t].lengths.size()), countWidths[t]);
        // An empty table is its zero count alone, with no base. Distance lengths 0, 3, 5 are sent
        // as count 3, base 2 and the codes of symbols 0, 1, 3.
        if (tables[t].lengths.empty()) continue;
        writer.putBits(tables[t].base, 4);
        for (uint8_t length : tables[t].lengths) {
            const unsigned symbol = codeLengthSymbol(length, tables[t].base);
            writer.putCode(codeLengthCode.codes[symbol], codeLengthCode.lengths[symbol]);
        }
    }
}

}  // namespace codec
