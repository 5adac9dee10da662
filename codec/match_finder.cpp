#include "codec/match_finder.h"

#include <algorithm>

namespace codec {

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
  std::fill(std::begin(bucketStart), std::end(bucketStart), uint16_t{0});
  for (uint32_t p = start; p < end; ++p) {
    const uint32_t h = hashAt(window, p);
    rank[p] = static_cast<uint16_t>(h);  // the hash, until the second pass
    ++bucketStart[h];
  }
  uint16_t total = 0;  // at most 64003 positions: 16 bits hold every offset
  for (uint16_t& entry : bucketStart) entry = total = static_cast<uint16_t>(total + entry);  // group ends
  for (uint32_t p = end; p-- > start;) {
    const uint32_t at = --bucketStart[rank[p]];  // ends move down to the starts
    byHash[at] = static_cast<uint16_t>(p);
    rank[p] = static_cast<uint16_t>(at);
  }
}

void MatchFinder::prepareHeads(bool firstBlock) {
  for (uint16_t& entry : head) {
    // A position in the old block half moves into the history half; the empty
    // mark and positions already in the history half leave the window.
    const bool movesDown = !firstBlock && entry > kBlockStart && entry != kNoPosition;
    entry = movesDown ? static_cast<uint16_t>(entry - kBlockStart)
                      : static_cast<uint16_t>(kNoPosition);
  }
}

void MatchFinder::prepareTwoByteSearch() {
  if (pairStamp >= 0xFFFE0000u) {  // stamps about to wrap: start afresh
    std::fill(std::begin(pairLast), std::end(pairLast), 0u);
    pairStamp = 0;
  }
  pairStamp += 65536;
  pairNext = kBlockStart - kTwoByteReach;
}

}  // namespace codec
