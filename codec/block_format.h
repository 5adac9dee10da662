// The coded block format that encoder and decoder share.
//
// An entry's data is a plain run of blocks, each a 3-byte header (flags, then
// a little-endian 16-bit length) and its payload: raw bytes (stored) or one bit
// stream (compressed) holding the table description, unless the entry uses the
// fixed code, and then the symbols. There is no end-of-block symbol: a block
// ends when its declared length has been produced.
//
// Both sides code against a 64006-byte window: the history half [0, 32003)
// and the block half [32003, 64006) that each block is coded from and decoded
// to. Lengths are carried as (length - 2) and distances as (distance - 1).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codec/bit_writer.h"

namespace codec {

// ---- Window and buffers ----------------------------------------------------
inline constexpr uint32_t kWindowSize = 64006;
inline constexpr uint32_t kHistorySize = 32003;
inline constexpr uint32_t kBlockStart = 32003;  // first window offset of a block
inline constexpr uint32_t kMaxBlockLength = 32000;
inline constexpr uint32_t kWindowBufferSize = 64016;  // obtained for the window
inline constexpr uint32_t kBlockBufferSize = 32016;   // obtained for the block buffer
inline constexpr uint32_t kBlockBufferData = 32003;   // archive bytes held at a time

// ---- Block header ----------------------------------------------------------
inline constexpr uint32_t kBlockHeaderSize = 3;
inline constexpr uint8_t kBlockStored = 0;
inline constexpr uint8_t kBlockCompressed = 1;  // set in every compressed block
inline constexpr uint8_t kBlockCrOnly = 2;      // CR LF pairs were folded to CR

struct BlockHeader {
    uint8_t flags = kBlockStored;  // any nonzero value means compressed
    uint16_t length = 0;           // raw bytes (stored) or decoded bytes (compressed)

    bool compressed() const { return flags != kBlockStored; }
    bool crOnly() const { return (flags & kBlockCrOnly) != 0; }
};

BlockHeader readBlockHeader(const uint8_t* bytes);
void writeBlockHeader(uint8_t* bytes, BlockHeader header);

// ---- Alphabets ---------------------------------------------------------------
inline constexpr unsigned kLiteralCount = 256;
inline constexpr unsigned kLengthCodeCount = 32;
inline constexpr unsigned kLiteralLengthSymbols = 288;         // 256 + LengthCode
inline constexpr unsigned kEncoderLiteralLengthSymbols = 290;  // two spare, never coded
inline constexpr unsigned kDistanceCodeCount = 32;
inline constexpr unsigned kCodeLengthSymbols = 16;
inline constexpr unsigned kMaxCodeLength = 16;  // longest code putCode writes

// A length or distance code: the first value it stands for and the number of
// extra bits added to it.
struct ExtraBitsCode {
    uint16_t base;
    uint8_t extraBits;
};

// Indexed by LengthCode; base in (length - 2). Code 31 carries (length - 2)
// itself in 15 bits.
inline constexpr std::array<ExtraBitsCode, kLengthCodeCount> kLengthCodes = {{
    {0, 0},   {1, 0},   {2, 0},   {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},
    {8, 1},   {10, 1},  {12, 1},  {14, 1},  {16, 2},  {20, 2},  {24, 2},  {28, 2},
    {32, 3},  {40, 3},  {48, 3},  {56, 3},  {64, 4},  {80, 4},  {96, 4},  {112, 4},
    {128, 5}, {160, 5}, {192, 5}, {224, 5}, {256, 6}, {320, 7}, {448, 8}, {0, 15},
}};

// Indexed by DistanceCode; base in (distance - 1).
inline constexpr std::array<ExtraBitsCode, kDistanceCodeCount> kDistanceCodes = {{
    {0, 0},      {1, 0},      {2, 0},      {3, 0},      {4, 0},     {5, 1},     {7, 1},
    {9, 2},      {13, 2},     {17, 3},     {25, 3},     {33, 4},    {49, 4},    {65, 5},
    {97, 5},     {129, 6},    {193, 6},    {257, 7},    {385, 7},   {513, 8},   {769, 8},
    {1025, 9},   {1537, 9},   {2049, 10},  {3073, 10},  {4097, 11}, {6145, 11}, {8193, 12},
    {12289, 12}, {16385, 13}, {24577, 13}, {32769, 15},
}};

// The code of a value, by comparison with the first value of each code.
unsigned lengthCodeOf(uint16_t lengthMinus2);
unsigned distanceCodeOf(uint16_t distanceMinus1);

// Slot tables for one-access code lookup: entry i holds 2 x the code of
// value i. The length table has 32003 entries (i = length - 2), the distance
// table 64006 (i = distance - 1).
inline constexpr uint32_t kLengthSlotTableSize = 32003;
inline constexpr uint32_t kDistanceSlotTableSize = 64006;
void fillLengthSlotTable(std::span<uint8_t, kLengthSlotTableSize> table);
void fillDistanceSlotTable(std::span<uint8_t, kDistanceSlotTableSize> table);

// ---- Codes -------------------------------------------------------------------
// Code lengths and bit-reversed canonical codes of one alphabet.
template <std::size_t Size>
struct CodeTable {
    static constexpr std::size_t size = Size;
    std::array<uint8_t, Size> lengths{};  // 0 = symbol not coded
    std::array<uint16_t, Size> codes{};   // ready for LSB-first output
};
using LiteralLengthCode = CodeTable<kEncoderLiteralLengthSymbols>;
using DistanceCode = CodeTable<kDistanceCodeCount>;
using CodeLengthCode = CodeTable<kCodeLengthSymbols>;

// Canonical codes: used symbols ordered by length, then by symbol; the first
// gets 0, each next (previous + 1) shifted left by the growth in length; each
// code is then bit-reversed over its length. Codes of unused symbols are 0.
void assignCanonicalCodes(std::span<const uint8_t> lengths, std::span<uint16_t> codes);

template <std::size_t Size>
void assignCanonicalCodes(CodeTable<Size>& table) {
    assignCanonicalCodes(table.lengths, table.codes);
}

// The fixed code of entries packed with the fixed-code flag: literal/length
// lengths 8 (0-143), 9 (144-255), 7 (256-279), 8 (280-287); distances 5.
const CodeTable<kLiteralLengthSymbols>& fixedLiteralLengthCode();
const CodeTable<kDistanceCodeCount>& fixedDistanceCode();

// ---- Table description -------------------------------------------------------
// Opens the bit stream of every block of an entry without the fixed code:
//   4 bits H, then H + 1 four-bit lengths of the code length alphabet;
//   6 bits D (distance codes sent),  if D > 0: 4 bits base, D code length symbols;
//   6 bits C (length codes sent),    if C > 0: 4 bits base, C code length symbols;
//   9 bits N (literals sent),        if N > 0: 4 bits base, N code length symbols.
// Code length symbol 0 means "not coded", v means length v + base.
struct TableDescription {
    uint16_t literalCount = 0;      // N: highest coded byte value + 1
    uint8_t lengthCodeCount = 0;    // C: highest coded length code + 1
    uint8_t distanceCodeCount = 0;  // D: highest coded distance code + 1
    uint8_t literalBase = 0;        // smallest nonzero length of each table - 1
    uint8_t lengthBase = 0;
    uint8_t distanceBase = 0;
};

// Counts and bases of a block's tables. literalLengthLengths has at least 288
// entries (literals, then length codes); distanceLengths has 32.
TableDescription describeTables(std::span<const uint8_t> literalLengthLengths,
                                std::span<const uint8_t> distanceLengths);

// Whether the stream can carry these tables: every code at most 16 bits, and
// each table's lengths within base + 1 .. base + 15 with a base of at most 15.
// A block whose tables do not fit is written in its stored form.
bool tablesFitDescription(const TableDescription& description,
                          std::span<const uint8_t> literalLengthLengths,
                          std::span<const uint8_t> distanceLengths);

// Adds, for every literal, length code and distance code sent, one to the
// frequency of the code length symbol that describes it.
void countCodeLengthSymbols(const TableDescription& description,
                            std::span<const uint8_t> literalLengthLengths,
                            std::span<const uint8_t> distanceLengths,
                            std::span<uint16_t, kCodeLengthSymbols> frequencies);

// Writes the whole description with the given code length alphabet code (its
// lengths must be at most 15, as they are sent in 4 bits).
void writeTableDescription(BitWriter& writer, const TableDescription& description,
                           std::span<const uint8_t> literalLengthLengths,
                           std::span<const uint8_t> distanceLengths,
                           const CodeLengthCode& codeLengthCode);

}  // namespace codec
