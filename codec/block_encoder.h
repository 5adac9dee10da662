// Block encoder: turns a block's parse into its coded form in the block buffer.
//
// Fast, LessMem, Normal and Max build the block's Huffman codes from the parse's
// frequencies (buildCodeLengths, not length-limited), write the table
// description and then every literal and match.  SuperFast parses and writes in
// one pass with the fixed code.  Either way the writer ends at the next free bit;
// a block that reaches byte 31997 before its last symbol, or whose code lengths
// the description cannot carry, is left at byte index kStoredMark so that the
// framing writes its stored form.
#pragma once

#include <cstdint>
#include <span>

#include "codec/bit_writer.h"
#include "codec/block_format.h"
#include "codec/match_finder.h"
#include "codec/parse.h"

namespace codec {

inline constexpr uint32_t kEncoderStopByte = 31997;  // no symbol starts at or past it
inline constexpr uint32_t kStoredMark = 32003;       // byte index of a block to store

// Order in which symbols enter the frequency-sorted list: it settles ties.  The
// literal/length alphabet takes its symbols in ascending order (a higher symbol
// stands before a lower one of equal frequency), the distance and code length
// alphabets in descending order.
enum class SymbolOrder { Ascending, Descending };

// Huffman code lengths for the given frequencies (one entry per symbol).
void buildCodeLengths(std::span<const uint32_t> frequencies, std::span<uint8_t> lengths,
                      SymbolOrder order);

// Codes the parsed block [kBlockStart, end) of window into buffer (at least
// kBlockBufferSize bytes; its first 32003 bytes are zeroed here).  Returns the
// writer's final byte index: below the block length means the coded form is
// kept, with size index + 1.
uint32_t encodeBlock(const uint8_t* window, uint32_t end, const BlockParse& parse,
                     std::span<uint8_t> buffer);

// SuperFast: parses [kBlockStart, end) of the finder's window with the single
// candidate search and codes every decision at once with the fixed code.
uint32_t encodeSuperFastBlock(MatchFinder& finder, uint32_t end, std::span<uint8_t> buffer);

}  // namespace codec
