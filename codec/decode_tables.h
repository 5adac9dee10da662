// Lookup tables of the block decoder.
//
// A code is decoded with one table access for codes of up to `tableBits`
// bits and with two for longer ones: the low `tableBits` bits of the bit
// buffer index the main table, whose entry either is the symbol or points to
// a sub-table indexed by the code's remaining bits. Every entry packs all the
// decoder needs to go on:
//
//   bits  0-5   bits the entry consumes: its codeword and the extra bits
//               that follow it (a pointer: the main-table bits); at most 31
//   bits  6-7   zero, so that the low byte is the count
//   bits  8-12  bits of the codeword alone (a pointer: the sub-table's bits)
//   bit  13     kEntryLiteral: the value is a literal byte
//   bit  14     kEntrySubTable: the value is the start of a sub-table
//   bit  15     kEntryInvalid: no code of the table begins with these bits
//   bits 16-31  value: literal byte, first value of a length or distance
//               code, code length symbol, or sub-table start
// Consuming codeword and extra bits in one shift, and taking the extra bits
// from the bits saved before it, keeps the decoder's dependency chain short;
// the low six bits hold nothing but the count, so the processor's own shift
// count masking is all the shift needs. An invalid entry's value is above
// every length and distance, so the window bounds a match must fit in also
// reject it where the decoder would rather not test the flag.
//
// Tables are built from code lengths as the table description sends them;
// lengths that over-fill the code space or exceed 16 bits are refused.
// Incomplete codes are accepted: their unused bit patterns lead to invalid
// entries, which the decoder treats as damage when it meets one.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "codec/block_format.h"

namespace codec {

inline constexpr uint32_t kEntryLiteral = 0x2000;
inline constexpr uint32_t kEntrySubTable = 0x4000;
inline constexpr uint32_t kEntryInvalid = 0x8000;
inline constexpr uint32_t kInvalidEntry = 0xFFFF0000 | kEntryInvalid;

inline constexpr unsigned entryConsumed(uint32_t entry) { return entry & 0xFF; }
inline constexpr unsigned entryCodewordBits(uint32_t entry) { return (entry >> 8) & 0x1F; }
inline constexpr unsigned entrySubTableBits(uint32_t entry) { return (entry >> 8) & 0x1F; }
inline constexpr unsigned entryValue(uint32_t entry) { return entry >> 16; }

// The value of an entry with extra bits, from the bits the entry consumed
// (its codeword, then the extra bits above it). The shift takes six bits
// from bit 8 on, the processor's own count masking doing the rest; the sixth
// is the literal flag, which only shifts a literal's bits (it has no extra
// bits) further out.
inline constexpr uint32_t entryValueWithExtra(uint32_t entry, uint64_t consumedBits) {
    return entryValue(entry) + static_cast<uint32_t>(consumedBits >> ((entry >> 8) & 0x3F));
}

// Bits of each main table. The code length alphabet's table is small enough
// to live in the literal/length table's space while the description is read.
inline constexpr unsigned kLiteralLengthTableBits = 11;
inline constexpr unsigned kDistanceTableBits = 9;
inline constexpr unsigned kCodeLengthTableBits = 7;
inline constexpr unsigned kLongestCodeLengthCode = 15;  // sent in 4 bits

// Room for the main table and the worst case of sub-tables: every symbol on a
// sub-table of its own, as deep as the longest code allows.
constexpr uint32_t decodeTableCapacity(unsigned symbols, unsigned tableBits, unsigned longestCode) {
    const uint32_t subTables = symbols < (1u << tableBits) ? symbols : (1u << tableBits);
    return (1u << tableBits) + subTables * (1u << (longestCode - tableBits));
}
inline constexpr uint32_t kLiteralLengthTableCapacity =
    decodeTableCapacity(kLiteralLengthSymbols, kLiteralLengthTableBits, kMaxCodeLength);
inline constexpr uint32_t kDistanceTableCapacity =
    decodeTableCapacity(kDistanceCodeCount, kDistanceTableBits, kMaxCodeLength);
static_assert(decodeTableCapacity(kCodeLengthSymbols, kCodeLengthTableBits,
                                  kLongestCodeLengthCode) <= kLiteralLengthTableCapacity);

struct DecodeTables {
    std::array<uint32_t, kLiteralLengthTableCapacity> literalLength;  // also the code length table
    std::array<uint32_t, kDistanceTableCapacity> distance;
};

// What each symbol of an alphabet decodes to: value, flags and, in bits 0-4,
// its extra bits; the table builder adds the codeword bits.
const std::array<uint32_t, kLiteralLengthSymbols>& literalLengthSymbolEntries();
const std::array<uint32_t, kDistanceCodeCount>& distanceSymbolEntries();
const std::array<uint32_t, kCodeLengthSymbols>& codeLengthSymbolEntries();

// Fills `table` for the code given by `lengths` (one per symbol of
// `symbolEntries`). Returns false when the lengths do not form a code of at
// most `longestCode` bits.
bool buildDecodeTable(std::span<const uint8_t> lengths, std::span<const uint32_t> symbolEntries,
                      unsigned tableBits, unsigned longestCode, std::span<uint32_t> table);

// The fixed code's literal/length table widened to kFixedMatchTableBits:
// where those bits hold a length code without extra bits and the distance
// code behind it, the entry is the whole match (kEntryMatch): bits 0-5 the
// bits of both codewords and the distance's extra bits, bits 8-12 the
// length's value, bits 16-31 the distance's first value; the distance's
// extra bits follow the fixed codewords' kFixedMatchTableBits. The fixed
// code has no sub-tables, so the sub-table flag marks these entries.
inline constexpr unsigned kFixedMatchTableBits = 12;
inline constexpr uint32_t kEntryMatch = kEntrySubTable;
inline constexpr unsigned fixedMatchLength(uint32_t entry) { return (entry >> 8) & 0x1F; }
void buildFixedMatchTable(std::span<const uint32_t> literalLength,
                          std::span<const uint32_t> distance,
                          std::span<uint32_t, 1u << kFixedMatchTableBits> table);

}  // namespace codec
