#include "codec/match_finder.h"

#include <algorithm>
#include <cstring>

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
  groupedEnd = 0;
}

// The chains of a block hold every position from the insertion start (32003 in
// a file's first block, else 0) that lies 3 or more bytes behind the search,
// newest first.  Grouping the positions by hash, ascending, gives the same
// candidates in the same order as walking links, from contiguous memory.
//
// In a later block the history half is the previous block half, so when the
// previous groups were made from exactly these bytes, their positions from
// kBlockStart on (shifted down) are the history half's, with the same hashes:
// only the positions past the previous block's end (stale bytes and the last
// two, whose hashes reach into the new chunk) and the new block are grouped.
void MatchFinder::prepareChains(bool firstBlock, uint32_t end) {
  const bool reuse = !firstBlock && groupedEnd != 0 &&
                     std::memcmp(window, groupedHalf, kHistorySize) == 0;
  historyEnd = reuse ? groupedEnd - kBlockStart : 0;
  current ^= 1;
  groupedFrom = firstBlock ? kBlockStart : historyEnd;
  groupedEnd = end;
  std::memcpy(groupedHalf, window + kBlockStart, kHistorySize);

  // A counting sort: group sizes, then group ends, which move down to the
  // group starts as positions go in from the top; on the way they pass the
  // starts of the positions from kBlockStart on.
  HashGroups& groups = this->groups[current];
  uint16_t* const bucket = groups.start;
  std::fill(bucket, bucket + kHashSize + 1, uint16_t{0});
  hashBlockPositions(window, hashes);
  if (groupedFrom == 0) {
    hashRun<kHashedFrom>(window, hashes);
  } else {
    for (uint32_t p = groupedFrom; p < kHashedFrom; ++p) hashes[p] = static_cast<uint16_t>(hashAt(window, p));
  }
  for (uint32_t p = groupedFrom; p < end; ++p) ++bucket[hashes[p]];
  uint16_t total = 0;  // at most 64006 positions: 16 bits hold every offset
  for (uint32_t h = 0; h <= kHashSize; ++h) bucket[h] = total = static_cast<uint16_t>(total + bucket[h]);
  auto placeDownTo = [&](uint32_t low, uint32_t high) {
    for (uint32_t p = high; p-- > low;) {
      const uint32_t at = --bucket[hashes[p]];
      groups.positions[at] = static_cast<uint16_t>(p);
      rank[p] = static_cast<uint16_t>(at);
    }
  };
  const uint32_t blockFrom = std::max(groupedFrom, kBlockStart);
  placeDownTo(blockFrom, end);
  std::copy(bucket, bucket + kHashSize, groups.blockStart);
  placeDownTo(groupedFrom, blockFrom);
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
