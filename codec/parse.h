// Parse loops of the five methods: walk the block half of the window from
// kBlockStart to end and decide at every position between a literal and a
// match, using the searches of match_finder.h.
//
// Fast, LessMem, Normal and Max produce a MatchList and the symbol frequencies
// (BlockParse), which the block encoder turns into a coded block.  SuperFast
// codes every decision at once with the fixed code; it shares the single-
// candidate loop below through an emitter (block_encoder.cpp).
#pragma once

#include <array>
#include <cstdint>

#include "codec/block_format.h"
#include "codec/match_finder.h"

namespace codec {

inline constexpr uint16_t kMatchListEnd = 65535;  // position of the end mark

struct MatchRecord {
    uint16_t distanceMinus1;
    uint16_t lengthMinus2;
    uint16_t position;
    uint8_t lengthCode;    // codes of the length and the distance, found once
    uint8_t distanceCode;  // while parsing, for the counts and the coding
};

struct BlockParse {
    uint32_t matchCount = 0;
    std::array<MatchRecord, kMaxMatches + 1> matches;  // plus the end mark
    std::array<uint32_t, kEncoderLiteralLengthSymbols> literalLengthFrequencies;
    std::array<uint32_t, kDistanceCodeCount> distanceFrequencies;
};

// LengthCode of (length - 2) and DistanceCode of (distance - 1) in one step;
// the same codes as the comparison scans of block_format.h.
inline uint32_t fastLengthCode(uint32_t lengthMinus2) {
    if (lengthMinus2 < 8) return lengthMinus2;
    if (lengthMinus2 >= 704) return 31;
    if (lengthMinus2 >= 256) return lengthMinus2 >= 448 ? 30 : lengthMinus2 >= 320 ? 29 : 28;
    // Codes 8..27: four codes per doubling from 8 on, as in the first lengths 8, 10, 12, ...
    const uint32_t top = 31 - static_cast<uint32_t>(__builtin_clz(lengthMinus2));  // 3..7
    return 4 * top - 4 + ((lengthMinus2 >> (top - 2)) & 3);
}

inline uint32_t fastDistanceCode(uint32_t distanceMinus1) {
    if (distanceMinus1 < 5) return distanceMinus1;
    if (distanceMinus1 >= 32769) return 31;
    // Codes 5..30: two codes per doubling of (distance - 2), from 4 on.
    const uint32_t t = distanceMinus1 - 1;
    const uint32_t top = 31 - static_cast<uint32_t>(__builtin_clz(t));  // 2..14
    return 2 * top + ((t >> (top - 1)) & 1) + 1;
}

// Parse of Fast, LessMem, Normal or Max over [kBlockStart, end).  twoByteReach is
// the block's two-byte scan count (126 or 0).  The search structures must have
// been prepared for the block (MatchFinder::prepare*).
void parseBlock(MatchFinder& finder, const MethodParameters& method, uint32_t end,
                uint32_t twoByteReach, BlockParse& out);

// The greedy single-candidate loop of SuperFast, Fast and LessMem.  The emitter
// provides bool stop() (checked before every decision), literal(pos) and
// match(pos, Match).  With matchLimit the search is skipped after kMaxMatches
// matches.  Returns the position where the loop ended (below end: stopped).
template <class Emitter>
uint32_t parseSingleCandidate(MatchFinder& finder, uint32_t end, bool matchLimit, Emitter& emit) {
    uint32_t pos = kBlockStart;
    uint32_t matches = 0;
    while (pos < end && !emit.stop()) {
        Match m;
        if (!matchLimit || matches < kMaxMatches) m = headSearch(finder, pos, end);
        if (m.length >= 3) {
            emit.match(pos, m);
            ++matches;
            pos = insertMatchHeads(finder, pos, m.length);
        } else {
            emit.literal(pos);
            insertHead(finder, pos - 3);
            ++pos;
        }
    }
    return pos;
}

}  // namespace codec
