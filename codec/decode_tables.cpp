#include "codec/decode_tables.h"

#include <algorithm>

namespace codec {

namespace {

constexpr uint32_t valueEntry(uint32_t value, unsigned extraBits = 0) {
    return (value << 16) | extraBits;
}

// A symbol's entry for a codeword of `length` bits.
constexpr uint32_t withCodeword(uint32_t symbolEntry, unsigned length) {
    return symbolEntry + length + (length << 8);
}

}  // namespace

const std::array<uint32_t, kLiteralLengthSymbols>& literalLengthSymbolEntries() {
    static const auto entries = [] {
        std::array<uint32_t, kLiteralLengthSymbols> e{};
        for (unsigned symbol = 0; symbol < kLiteralCount; ++symbol)
            e[symbol] = valueEntry(symbol) | kEntryLiteral;
        for (unsigned k = 0; k < kLengthCodeCount; ++k)
            e[kLiteralCount + k] = valueEntry(kLengthCodes[k].base, kLengthCodes[k].extraBits);
        return e;
    }();
    return entries;
}

const std::array<uint32_t, kDistanceCodeCount>& distanceSymbolEntries() {
    static const auto entries = [] {
        std::array<uint32_t, kDistanceCodeCount> e{};
        for (unsigned k = 0; k < kDistanceCodeCount; ++k)
            e[k] = valueEntry(kDistanceCodes[k].base, kDistanceCodes[k].extraBits);
        return e;
    }();
    return entries;
}

const std::array<uint32_t, kCodeLengthSymbols>& codeLengthSymbolEntries() {
    static const auto entries = [] {
        std::array<uint32_t, kCodeLengthSymbols> e{};
        for (unsigned symbol = 0; symbol < kCodeLengthSymbols; ++symbol)
            e[symbol] = valueEntry(symbol);
        return e;
    }();
    return entries;
}

namespace {

// The low `length` bits of `code` (at most 16) in reverse order.
uint32_t reverseBits(uint32_t code, unsigned length) {
    static const auto reversedBytes = [] {
        std::array<uint8_t, 256> table{};
        for (unsigned byte = 0; byte < 256; ++byte)
            for (unsigned bit = 0; bit < 8; ++bit)
                if (byte & (1u << bit)) table[byte] |= static_cast<uint8_t>(0x80 >> bit);
        return table;
    }();
    const uint32_t reversed16 =
        (uint32_t{reversedBytes[code & 0xFF]} << 8) | reversedBytes[(code >> 8) & 0xFF];
    return reversed16 >> (16 - length);
}

// Stores `entry` at every index of `table` whose low `length` bits are `code`.
void replicate(std::span<uint32_t> table, uint32_t code, unsigned length, uint32_t entry) {
    for (uint32_t index = code; index < table.size(); index += 1u << length) table[index] = entry;
}

}  // namespace

bool buildDecodeTable(std::span<const uint8_t> lengths, std::span<const uint32_t> symbolEntries,
                      unsigned tableBits, unsigned longestCode, std::span<uint32_t> table) {
    constexpr unsigned kMaxSymbols = kLiteralLengthSymbols;
    const unsigned symbols = static_cast<unsigned>(lengths.size());
    if (symbols > kMaxSymbols || symbolEntries.size() < symbols) return false;

    // Count the lengths (in two halves, so that runs of one length do not
    // wait on each other) and refuse a code that is too long or over-fills
    // its code space. Lengths as sent go up to 30.
    std::array<uint16_t, 32> count{}, countOdd{};
    for (unsigned symbol = 0; symbol + 1 < symbols; symbol += 2) {
        count[lengths[symbol] & 31]++;
        countOdd[lengths[symbol + 1] & 31]++;
    }
    if (symbols % 2 != 0) count[lengths[symbols - 1] & 31]++;
    for (unsigned length = 0; length < count.size(); ++length) {
        count[length] += countOdd[length];
        if (length > longestCode && count[length] != 0) return false;
    }
    int64_t spaceLeft = int64_t{1} << longestCode;
    for (unsigned length = 1; length <= longestCode; ++length) {
        spaceLeft -= int64_t{count[length]} << (longestCode - length);
        if (spaceLeft < 0) return false;
    }

    // The used symbols in canonical order (by length, then by symbol), each
    // with its canonical code, most significant bit first. Only the first
    // `used` places are written and read, so the arrays are left uncleared.
    std::array<uint16_t, kMaxCodeLength + 2> offset{};
    for (unsigned length = 1; length <= longestCode; ++length)
        offset[length + 1] = offset[length] + count[length];
    const unsigned used = offset[longestCode + 1];
    std::array<uint16_t, kMaxSymbols> sorted;
    for (unsigned symbol = 0; symbol < symbols; ++symbol)
        if (lengths[symbol] != 0) sorted[offset[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    std::array<uint32_t, kMaxSymbols> reversedCode;
    uint32_t code = 0;
    unsigned previousLength = 0;
    for (unsigned i = 0; i < used; ++i) {
        const unsigned length = lengths[sorted[i]];
        if (i > 0) code = (code + 1) << (length - previousLength);
        previousLength = length;
        reversedCode[i] = reverseBits(code, length);
    }

    // The main table one length at a time: the entries so far are doubled to
    // the next length's size, then that length's codes are placed once each,
    // so a code ends up at every index whose low bits are its code.
    const uint32_t mainSize = 1u << tableBits;
    const uint32_t mainMask = mainSize - 1;
    unsigned i = 0;
    table[0] = kInvalidEntry;
    for (unsigned length = 1, filled = 1; length <= tableBits; ++length, filled *= 2) {
        std::copy_n(table.begin(), filled, table.begin() + filled);
        for (; i < used && lengths[sorted[i]] == length; ++i)
            table[reversedCode[i]] = withCodeword(symbolEntries[sorted[i]], length);
    }

    uint32_t nextSubTable = mainSize;
    while (i < used) {
        // Codes that share their first tableBits bits follow each other in
        // canonical order and share one sub-table, as deep as the last of them.
        const uint32_t prefix = reversedCode[i] & mainMask;
        unsigned last = i;
        while (last + 1 < used && (reversedCode[last + 1] & mainMask) == prefix) ++last;
        const unsigned subBits = lengths[sorted[last]] - tableBits;
        const uint32_t subSize = 1u << subBits;
        if (nextSubTable + subSize > table.size()) return false;
        const auto subTable = table.subspan(nextSubTable, subSize);
        std::fill(subTable.begin(), subTable.end(), kInvalidEntry);
        table[prefix] = (nextSubTable << 16) | (subBits << 8) | kEntrySubTable | tableBits;
        nextSubTable += subSize;
        for (; i <= last; ++i) {
            const unsigned subLength = lengths[sorted[i]] - tableBits;
            replicate(subTable, reversedCode[i] >> tableBits, subLength,
                      withCodeword(symbolEntries[sorted[i]], subLength));
        }
    }
    return true;
}

void buildFixedMatchTable(std::span<const uint32_t> literalLength,
                          std::span<const uint32_t> distance,
                          std::span<uint32_t, 1u << kFixedMatchTableBits> table) {
    constexpr uint32_t kFlags = kEntryLiteral | kEntrySubTable | kEntryInvalid;
    for (uint32_t index = 0; index < table.size(); ++index) {
        uint32_t entry = literalLength[index & ((1u << kLiteralLengthTableBits) - 1)];
        const unsigned lengthBits = entryConsumed(entry);
        if ((entry & kFlags) == 0 && entryCodewordBits(entry) == lengthBits) {
            const uint32_t next =
                distance[(index >> lengthBits) & ((1u << kDistanceTableBits) - 1)];
            if ((next & kFlags) == 0 &&
                lengthBits + entryCodewordBits(next) == kFixedMatchTableBits)
                entry = (next & 0xFFFF0000) | kEntryMatch | (entryValue(entry) << 8) |
                        (lengthBits + entryConsumed(next));
        }
        table[index] = entry;
    }
}

}  // namespace codec
