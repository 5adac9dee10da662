/*
 * Turns a block into a list of matches plus symbol counts. parseBlock picks one of three loops
 * from the method's flags; each loop reports its decisions to a Recorder, which fills the caller's
 * BlockParse. A literal leaves only a count, so the bytes between two listed matches have to be
 * taken from the window again.
 */
#include "codec/parse.h"

namespace codec {
namespace {

// Collects a block's MatchList and frequencies.
class Recorder {
public:
    // Old match entries stay in place, so only those before the end mark are valid; the counts
    // must restart at zero because literal and match only add to them.
    Recorder(BlockParse& out, const uint8_t* window) : out_(out), window_(window) {
        out_.matchCount = 0;
        out_.literalLengthFrequencies.fill(0);
        out_.distanceFrequencies.fill(0);
    }
    // Must come after the last match, as it writes at matchCount without raising it.
    void finish() { out_.matches[out_.matchCount] = {0, 0, kMatchListEnd, 0, 0}; }

    // Constantly false, so parseSingleCandidate runs until its position reaches end.
    bool stop() const { return false; }
    bool full() const { return out_.matchCount >= kMaxMatches; }
    void literal(uint32_t pos) { ++out_.literalLengthFrequencies[window_[pos]]; }
    void match(uint32_t pos, Match m) {
        const uint32_t lengthMinus2 = m.length - 2;
        const uint32_t distanceMinus1 = m.distance - 1;
        // Length 10 at distance 100 gives lengthMinus2 8 and distanceMinus1 99, hence length code
        // 8 and distance code 14.
        const uint32_t lengthCode = fastLengthCode(lengthMinus2);
        const uint32_t distanceCode = fastDistanceCode(distanceMinus1);
        out_.matches[out_.matchCount++] = {
            static_cast<uint16_t>(distanceMinus1), static_cast<uint16_t>(lengthMinus2),
            static_cast<uint16_t>(pos), static_cast<uint8_t>(lengthCode),
            static_cast<uint8_t>(distanceCode)};
        // Literals and lengths share one table, with the length codes placed after the
        // kLiteralCount literals.
        ++out_.literalLengthFrequencies[kLiteralCount + lengthCode];
        ++out_.distanceFrequencies[distanceCode];
    }

private:
    BlockParse& out_;
    const uint8_t* window_;
};

void parseGreedyChains(MatchFinder& finder, uint32_t end, uint32_t limit, uint32_t reach,
                       Recorder& record) {
    uint32_t pos = kBlockStart;
    while (pos < end) {
        // Once the list is full, the rest of the block becomes literals without any search.
        if (!record.full()) {
            const Match m = chainSearch(finder, pos, end, limit, reach);
            if (m.length >= 2) {
                record.match(pos, m);
                pos += m.length;
                continue;
            }
        }
        record.literal(pos);
        ++pos;
    }
}

// Lazy by one step: a match found at pos waits until the search at pos + 1 has
// shown whether a longer one starts there.
void parseLazyChains(MatchFinder& finder, uint32_t end, uint32_t limit, uint32_t reach,
                     Recorder& record) {
    // While pending is true, pos is pendingPos + 1, and the next search always settles it. No
    // match is recorded in between, so the list still has room for it.
    bool pending = false;
    Match pendingMatch;
    uint32_t pendingPos = 0;
    uint32_t pos = kBlockStart;
    while (pos < end) {
        if (record.full()) {  // nothing is pending once the list is full
            record.literal(pos);
            ++pos;
            continue;
        }
        const Match m = chainSearch(finder, pos, end, limit, reach);
        if (m.length < 2) {
            if (pending) {
                record.match(pendingPos, pendingMatch);
                pos = pendingPos + pendingMatch.length;
            } else {
                record.literal(pos);
                ++pos;
            }
            pending = false;
        } else if (!pending) {
            pending = true;
            pendingMatch = m;
            pendingPos = pos;
            ++pos;
        } else {
            // A tie keeps the earlier match. With length 5 pending at 100, length 5 at 101 records
            // the first and goes on at 105; length 6 makes 100 a literal and goes on at 107.
            if (pendingMatch.length >= m.length) {
                record.match(pendingPos, pendingMatch);
                pos = pendingPos + pendingMatch.length;
            } else {
                record.literal(pos - 1);
                record.match(pos, m);
                pos += m.length;
            }
            pending = false;
        }
    }
}

}  // namespace

// At the start of a cache line: the speed of the chain loops inlined here moved
// by up to 10 % with the size of the code linked before them.
__attribute__((aligned(64))) void parseBlock(MatchFinder& finder, const MethodParameters& method,
                                             uint32_t end, uint32_t twoByteReach, BlockParse& out) {
    Recorder record(out, finder.window);
    const uint32_t reach = method.twoByte ? twoByteReach : 0;
    if (!method.chains) {
        finder.parsedTo = parseSingleCandidate(finder, end, method.matchLimit, record);
    } else if (method.lazy) {
        parseLazyChains(finder, end, method.chainLimit, reach, record);
    } else {
        parseGreedyChains(finder, end, method.chainLimit, reach, record);
    }
    record.finish();
}

}  // namespace codec
