// Test block builder: writes valid blocks and whole entries of the coded
// block format (stored, coded with given code lengths, fixed code, CR-only),
// independently of the codec's encoder. The tests, the fuzz seeds and the
// decoder benchmark make their data with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "codec/block_format.h"
#include "tests/codec/kit/test_bit_writer.h"

namespace codec_test {

// One decoded item of a block: a literal byte or a match (length, distance).
struct Symbol {
    bool isMatch = false;
    uint8_t literal = 0;
    uint32_t length = 0;
    uint32_t distance = 0;
};
inline Symbol literal(uint8_t byte) { return Symbol{false, byte, 0, 0}; }
inline Symbol match(uint32_t length, uint32_t distance) {
    return Symbol{true, 0, length, distance};
}
std::vector<Symbol> literals(std::string_view text);
std::vector<Symbol> literals(std::span<const uint8_t> bytes);

// Bytes the symbols stand for.
uint32_t decodedLength(const std::vector<Symbol>& symbols);

// Canonical codes (most significant bit first) of a table of code lengths.
std::vector<uint32_t> canonicalCodes(std::span<const uint8_t> lengths);

// Huffman code lengths of at most maxLength bits for the given frequencies.
std::vector<uint8_t> huffmanLengths(std::span<const uint32_t> frequencies, unsigned maxLength = 16);

struct CodedBlock {
    std::vector<Symbol> symbols;
    std::vector<uint8_t> literalLengthLengths = std::vector<uint8_t>(codec::kLiteralLengthSymbols);
    std::vector<uint8_t> distanceLengths = std::vector<uint8_t>(codec::kDistanceCodeCount);
    uint8_t flags = codec::kBlockCompressed;
    std::optional<uint32_t> declaredLength;  // default: decodedLength(symbols)
};

// Code lengths fitted to the block's symbol frequencies.
void fitCodeLengths(CodedBlock& block);

void writeBlockHeader(TestBitWriter& writer, uint8_t flags, uint32_t length);
// The symbols with the given code lengths (literal/length 288, distance 32).
void writeSymbols(TestBitWriter& writer, const std::vector<Symbol>& symbols,
                  std::span<const uint8_t> literalLengthLengths,
                  std::span<const uint8_t> distanceLengths);
// The table description, sending every code length symbol with 4 bits.
void writeDescription(TestBitWriter& writer, std::span<const uint8_t> literalLengthLengths,
                      std::span<const uint8_t> distanceLengths);

std::vector<uint8_t> storedBlock(std::span<const uint8_t> bytes);
std::vector<uint8_t> codedBlock(const CodedBlock& block);
std::vector<uint8_t> fixedBlock(const std::vector<Symbol>& symbols,
                                uint8_t flags = codec::kBlockCompressed);

// Whole entries, the file cut into chunks of 32000 bytes as the packer cuts
// it, each chunk kept coded only when that is shorter (else stored).
enum class Coding {
    Stored,    // every block stored
    Literals,  // literals only, code lengths from their frequencies
    Greedy,    // greedy matches of a one-candidate hash search
    Fixed,     // greedy matches with the fixed code (the entry has efFixedCodes)
};
struct EntryOptions {
    Coding coding = Coding::Greedy;
    bool foldCrLf = false;  // fold CR LF to CR where a chunk has no lone CR
};
std::vector<uint8_t> buildEntry(std::span<const uint8_t> file, EntryOptions options);

}  // namespace codec_test
