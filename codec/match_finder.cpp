#include "codec/match_finder.h"

#include <algorithm>

namespace codec {

void MatchFinder::resetForFile() {
  std::fill(std::begin(window), std::end(window), uint8_t{0});
  std::fill(std::begin(head), std::end(head), static_cast<uint16_t>(kNoPosition));
}

void MatchFinder::prepareChains(bool firstBlock) {
  std::fill(std::begin(head), std::end(head), static_cast<uint16_t>(kNoPosition));
  insertNext = firstBlock ? kBlockStart : 0;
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
