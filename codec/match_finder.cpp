#include "codec/match_finder.h"

#include <algorithm>

namespace codec {
namespace {

// hashAt of kCount positions from window on, byte by byte: with the count fixed
// the compiler runs the loop on vector registers.
template <uint32_t kCount>
void hashRun(const uint8_t* __restrict window, uint16_t* __restrict hashes) {
    for (uint32_t i = 0; i < kCount; ++i) {
        const uint32_t b0 = window[i], b1 = window[i + 1], b2 = window[i + 2];
        hashes[i] = static_cast<uint16_t>(((b1 & 127) << 8) | (((b0 + b2) ^ b1) & 255));
    }
}

void hashBlockPositions(const uint8_t* window, uint16_t* hashes) {
    hashRun<kHashedCount>(window + kHashedFrom, hashes + kHashedFrom);
}

}  // namespace

void MatchFinder::resetForFile() {
    std::fill(std::begin(window), std::end(window), uint8_t{0});
    std::fill(std::begin(head), std::end(head), static_cast<uint16_t>(kNoPosition));
}

// The chains of a block hold every position from the insertion start (32003 in
// a file's first block, else 0) that lies 3 or more bytes behind the search,
// newest first.  Grouping the block's positions by hash, ascending, gives the
// same candidates in the same order as walking links, from contiguous memory.
void MatchFinder::prepareChains(bool firstBlock, uint32_t end) {
    const uint32_t start = firstBlock ? kBlockStart : 0;
    hashBlockPositions(window, hashes);
    if (!firstBlock) hashRun<kHashedFrom>(window, hashes);
    std::fill(std::begin(bucketStart), std::end(bucketStart), uint16_t{0});
    for (uint32_t p = start; p < end; ++p) ++bucketStart[hashes[p]];
    uint16_t total = 0;  // at most 64003 positions: 16 bits hold every offset
    for (uint16_t& entry : bucketStart)
        entry = total = static_cast<uint16_t>(total + entry);  // group ends
    // Ends move down to the starts.  Searches run in the block half only: only
    // its positions need their rank.
    const uint32_t blockFrom = std::max(start, kBlockStart);
    for (uint32_t p = end; p-- > blockFrom;) {
        const uint32_t at = --bucketStart[hashes[p]];
        byHash[at] = static_cast<uint16_t>(p);
        rank[p] = static_cast<uint16_t>(at);
    }
    for (uint32_t p = blockFrom; p-- > start;)
        byHash[--bucketStart[hashes[p]]] = static_cast<uint16_t>(p);
}

void MatchFinder::prepareHeads(bool firstBlock) {
    hashBlockPositions(window, hashes);
    for (uint16_t& entry : head) {
        // A position in the old block half moves into the history half; the empty
        // mark and positions already in the history half leave the window.
        const bool movesDown = !firstBlock && entry > kBlockStart && entry != kNoPosition;
        entry = movesDown ? static_cast<uint16_t>(entry - kBlockStart)
                          : static_cast<uint16_t>(kNoPosition);
    }
}

void MatchFinder::prepareHeadsFromWindow(uint32_t previousParsedTo) {
    hashBlockPositions(window, hashes);
    hashRun<kHashedFrom>(window, hashes);
    std::fill(std::begin(head), std::end(head), static_cast<uint16_t>(kNoPosition));
    // The previous parse inserted its positions in ascending order up to previousParsedTo - 4;
    // those above kBlockStart are now history positions from 1 on, with the same bytes (the
    // zeroed byte 32002 lies beyond the last of them), so the same hashes.
    for (uint32_t p = 1; p + kBlockStart + 4 <= previousParsedTo; ++p)
        head[hashes[p]] = static_cast<uint16_t>(p);
}

void MatchFinder::prepareTwoByteSearch(uint32_t end) {
    std::fill(std::begin(pairLast), std::end(pairLast), uint16_t{0});
    // Searches run at positions up to end - 2; their candidates start at
    // kBlockStart - kTwoByteReach (no position there or later is 0).
    for (uint32_t p = kBlockStart - kTwoByteReach; p + 2 <= end; ++p) {
        const uint32_t pair = window[p] | window[p + 1] << 8;
        previousPair[p] = pairLast[pair];
        pairLast[pair] = static_cast<uint16_t>(p);
    }
}

}  // namespace codec
