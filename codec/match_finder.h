// Match finder of the packer: the hash, the head table, the hash chains and the
// three searches (chain search, single-candidate search, two-byte search) that
// the five methods' parse loops are built from (parse.h).
//
// Algorithm
//
//   Every position p of the 64006-byte window has a hash of the bytes p, p+1, p+2:
//   ((b1 AND 127) * 256) + (((b0 + b2) mod 256) XOR b1).  The head table keeps,
//   per hash, the most recently inserted position (or kNoPosition).
//
//   Chain methods (Normal, Max): the head table is cleared before every block and
//   the chains are rebuilt from the insertion pointer (32003 in a file's first
//   block, 0 in later ones), which trails the parse so that every candidate is at
//   least 3 bytes behind pos (Optimizations tells how the chains are held).  A
//   chain search walks at most `chainLimit` candidates, nearest first, and
//   keeps the first one of greatest length; a
//   candidate's length is capped by its distance and by the block end, and must
//   be at least 3.  Then a run check may replace the result by a distance-1 run
//   (when the byte before pos equals the byte just past the best match), and in
//   blocks whose raw chunk holds a byte >= 128 a result of at most 2 bytes may be
//   replaced by the nearest two-byte match within 125 positions.
//
//   Single-candidate methods (SuperFast, Fast, LessMem): the head table carries
//   over from block to block (rebased by 32003) and is updated behind the parse,
//   so that it holds positions up to pos - 4.  What it carries follows from the
//   window and where the previous parse ended, so a finder that did not code the
//   block before can make it afresh (prepareHeadsFromWindow).  The one candidate is taken when its
//   first two bytes agree; a run through pos - 1, pos, pos + 1 replaces it by the
//   distance-1 run.  A match needs 3 bytes.
//
// Optimizations (none of them changes a result)
//
//   - A chain candidate is skipped without touching its bytes when its cap
//     (distance, block end) cannot beat the best length (only the nearest
//     candidates need that test), and rejected by one 32-bit compare of the
//     bytes ending at the best length (held in a register until best changes)
//     before the string is compared; strings are compared eight bytes at a time.
//   - The walk stops once the best length reaches the block end.
//   - Every position's hash is computed once per block, in a vector loop.
//   - The run is measured before the walk.  When pos continues a run of R bytes,
//     every candidate shorter than R would lose to the run check anyway, so the
//     walk starts with best = R - 1; this keeps long runs linear instead of
//     quadratic in the chain limit.
//   - The two-byte search is a lookup or two in the block's links from each
//     position to the previous one with the same two bytes, made in one pass.
//   - The chains are not linked lists.  Since the head table is cleared before
//     every block and the insertion pointer always reaches pos - 3 before a
//     search, the chain of pos is exactly "every position from the insertion
//     start up to pos - 3 with the same hash, newest first".  So the block's
//     positions are grouped by hash once (a counting sort, ascending within a
//     group), and a search reads its group backwards from just below pos:
//     the same candidates in the same order, from contiguous memory, without
//     a chain of dependent loads.  Measured against it on whole adds: linked
//     chains kept across blocks (one insertion per byte, a link per absolute
//     position) were 1.2 to 2 times slower, the walk waiting on every link;
//     taking the history half's groups over from the previous block instead
//     of sorting them again was 6 to 11 % slower (a second set of tables, a
//     copy per group); keeping the previous block's grouping, unchanged, as
//     the next block's history grouping (only the block's positions sorted, a
//     second walk over the history group) halved the sort but was 5 to 22 %
//     slower on x-ray, up to 10 % on ooffice (10 % faster on xml): a search
//     then reads a second group's bounds and first entries from other cache
//     lines, misses the contiguous group does not have; a two-pass sort by
//     the hash's high byte, then its low byte, was 1.4 to 1.8 times slower
//     (its small counters serialise on repeated bytes).
//   - Everything lives in one struct, so a worker thread owns a complete,
//     independent finder.
//
// Methods (one row each; the parse loops in parse.cpp read only this table):
//
//   method     candidates  chain   lazy  2-byte  codes         match limit
//   SuperFast  head, p-4       1   no    no      fixed code    none
//   Fast       head, p-4       1   no    no      block tables  5999
//   LessMem    head, p-4       1   no    no      block tables  5999
//   Normal     chains, p-3    50   no    yes     block tables  5999
//   Max        chains, p-3  3000   yes   yes     block tables  5999
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/block_format.h"

namespace codec {

struct MethodParameters {
    bool chains;          // hash chains (else the single head candidate)
    uint16_t chainLimit;  // candidates walked per chain search
    bool lazy;            // one-step lazy evaluation
    bool twoByte;         // two-byte matches in blocks with a byte >= 128
    bool fixedCode;       // coded while parsed, with the fixed code
    bool matchLimit;      // at most kMaxMatches matches per block
};

// Indexed by the method number (SuperFast = 0 .. Max = 4).
inline constexpr std::array<MethodParameters, 5> kMethodParameters = {{
    {false, 1, false, false, true, false},  // SuperFast
    {false, 1, false, false, false, true},  // Fast
    {false, 1, false, false, false, true},  // LessMem
    {true, 50, false, true, false, true},   // Normal
    {true, 3000, true, true, false, true},  // Max
}};

// The searches run once or more per byte: they are always inlined into the
// parse loops.
#define HBX_HOT inline __attribute__((always_inline))

inline constexpr uint32_t kNoPosition = 64006;  // empty head table entry
inline constexpr uint32_t kHashSize = 32768;
inline constexpr uint32_t kTwoByteReach = 126;  // scan count when enabled
inline constexpr uint32_t kMaxMatches = 5999;
// Slack behind the window so word-wide loads near its end stay inside the buffer.
inline constexpr uint32_t kWindowSlack = 16;
// Hashes are computed for a fixed run of positions from kHashedFrom on (a
// vector loop), at least up to the window end; the last reads 2 bytes further.
inline constexpr uint32_t kHashedFrom = 32000;
inline constexpr uint32_t kHashedCount = 32016;
static_assert(kHashedFrom + kHashedCount >= 64006 &&
              kHashedFrom + kHashedCount + 2 <= 64006 + kWindowSlack);

struct Match {
    uint32_t length = 0;  // below 2: no match
    uint32_t distance = 0;
};

struct MatchFinder {
    alignas(64) uint8_t window[kWindowSize + kWindowSlack];
    alignas(64) uint16_t head[kHashSize];  // single-candidate methods
    // Chain methods: the block's positions grouped by hash, ascending within
    // each group; bucketStart[h] is where group h begins, rank[p] where block
    // position p stands.
    uint16_t byHash[kWindowSize];
    uint16_t rank[kWindowSize];
    uint16_t bucketStart[kHashSize];
    // hashAt of every position the block's searches and insertions read, from
    // kBlockStart - 3 on (chain methods: from the insertion start on).
    uint16_t hashes[kHashedFrom + kHashedCount];
    // Two-byte search: for each position from kBlockStart - kTwoByteReach on,
    // the nearest earlier one with the same two bytes (0: none).
    uint16_t previousPair[kWindowSize];
    uint16_t pairLast[65536];  // scratch: last position of each byte pair

    // Single-candidate methods: where the last parse ended (the block end, or
    // where SuperFast stopped a block that is stored).
    uint32_t parsedTo = 0;

    void resetForFile();  // zero window, empty head table
    // Before each block, after its chunk is in the window.
    void prepareChains(bool firstBlock, uint32_t end);
    void prepareHeads(bool firstBlock);
    // The head table of a later block made from the window alone: what the previous
    // block's parse, ended at previousParsedTo, left in it (its positions up to
    // previousParsedTo - 4 above kBlockStart, moved into the history half).
    void prepareHeadsFromWindow(uint32_t previousParsedTo);
    void prepareTwoByteSearch(uint32_t end);
};

// Word loads read little-endian on every host: byte i of a word is bits 8i...
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// One little-endian load for the three bytes (the window has slack behind it).
// With x = b0 | b1 << 8 | b2 << 16 | ..., (b1 AND 127) x 256 is x AND 0x7F00, and
// the low byte of x + (x >> 16) is b0 + b2 mod 256, of x >> 8 it is b1.
HBX_HOT uint32_t hashAt(const uint8_t* w, uint32_t p) {
    const uint32_t x = load32(w + p);
    return (x & 0x7F00) | (((x + (x >> 16)) ^ (x >> 8)) & 0xFF);
}

// Number of leading bytes in which a and b agree, at most max.
HBX_HOT uint32_t commonPrefix(const uint8_t* a, const uint8_t* b, uint32_t max) {
    uint32_t n = 0;
    while (n + 8 <= max) {
        const uint64_t diff = load64(a + n) ^ load64(b + n);
        if (diff != 0) return n + (static_cast<uint32_t>(__builtin_ctzll(diff)) >> 3);
        n += 8;
    }
    while (n < max && a[n] == b[n]) ++n;
    return n;
}

// Number of leading bytes of p equal to value, at most max.
HBX_HOT uint32_t runLength(const uint8_t* p, uint8_t value, uint32_t max) {
    const uint64_t pattern = 0x0101010101010101ull * value;
    uint32_t n = 0;
    while (n + 8 <= max) {
        const uint64_t diff = load64(p + n) ^ pattern;
        if (diff != 0) return n + (static_cast<uint32_t>(__builtin_ctzll(diff)) >> 3);
        n += 8;
    }
    while (n < max && p[n] == value) ++n;
    return n;
}

// Distance to the nearest c in [pos - reach, pos - 2] whose two bytes equal those
// at pos; 0 when there is none.
HBX_HOT uint32_t twoByteDistance(const MatchFinder& mf, uint32_t pos, uint32_t reach) {
    uint32_t c = mf.previousPair[pos];
    if (c + 1 == pos) c = mf.previousPair[c];  // pos - 1 is too near: the one before it
    if (c < pos - reach) return 0;             // also when there is none: pos - reach is above 0
    return pos - c;
}

// Chain search of Normal and Max at pos (end: block end; reach: two-byte scan count).
HBX_HOT Match chainSearch(MatchFinder& mf, uint32_t pos, uint32_t end, uint32_t limit,
                          uint32_t reach) {
    const uint8_t* w = mf.window;
    const uint8_t* here = w + pos;
    const uint32_t maxLength = end - pos;
    const uint8_t first = here[0];

    // A run through pos - 1 wins over every candidate that is not longer than it.
    const bool continuesRun = w[pos - 1] == first;
    const uint32_t run = continuesRun ? runLength(here, first, maxLength) : 0;

    uint32_t best = run > 0 ? run - 1 : 0;
    uint32_t bestDistance = 0;
    // The four bytes ending at best must agree for a candidate to be longer than
    // best; while best is below 3, bytes 0..2 (a match needs 3).  Kept in a register.
    // probe is the window from that first byte on, so that a candidate's four
    // bytes are one load at probe + c.
    const uint8_t* probe = w;
    uint32_t mask = 0, expected = 0;
    auto aimAt = [&] {
        const uint32_t from = best >= 3 ? best - 3 : 0;
        probe = w + from;
        mask = best >= 3 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        expected = load32(here + from) & mask;
    };
    aimAt();
    // Walks entries at - 1 down to stop while best is below maxLength.  A candidate whose distance
    // is not above best cannot beat it (its length is capped by the distance); past the first one
    // whose distance is, every later distance is larger still and stays above best, since a new
    // best is at most its own distance.  So only the nearest candidates need the distance test.
    auto walk = [&](const uint16_t* entries, uint32_t at, uint32_t stop)
        __attribute__((always_inline)) {
        if (best >= 3)  // every candidate lies 3 or more bytes behind pos
            while (at > stop && pos - entries[at - 1] <= best) --at;
        // False once best reaches maxLength.
        auto measure = [&](uint32_t c) __attribute__((always_inline)) {
            const uint32_t distance = pos - c;
            const uint32_t length =
                commonPrefix(w + c, here, distance < maxLength ? distance : maxLength);
            if (length > 2 && length > best) {
                best = length;
                bestDistance = distance;
                if (best == maxLength) return false;
                aimAt();
            }
            return true;
        };
        // Below 3 the probe covers bytes 0..2 only; from 3 on all four bytes.
        if (best < 3) {
            while (at > stop) {
                const uint32_t c = entries[--at];
                if ((load32(probe + c) & mask) != expected) continue;
                if (!measure(c)) return;
                if (best >= 3) break;
            }
        }
        while (at > stop) {
            const uint32_t c = entries[--at];
            if (load32(probe + c) == expected && !measure(c)) return;
        }
    };

    // The chain of pos: the positions of its group before it, from pos - 3 down.
    const uint32_t groupStart = mf.bucketStart[mf.hashes[pos]];
    uint32_t at = mf.rank[pos];
    while (at > groupStart && mf.byHash[at - 1] + 3u > pos) --at;
    walk(mf.byHash, at, at - std::min(at - groupStart, limit));

    Match result;
    if (continuesRun) {
        // Run check: the run replaces a shorter chain result, and an equal one only
        // when both reach the block end and the byte at the end continues the run.
        if (bestDistance == 0 || (best == run && run == maxLength && w[end] == first)) {
            result = {run, 1};
        } else {
            result = {best, bestDistance};
        }
    } else if (bestDistance != 0) {
        result = {best, bestDistance};
    }
    if (result.length <= 2 && reach != 0 && maxLength >= 2) {
        const uint32_t distance = twoByteDistance(mf, pos, reach);
        if (distance != 0) result = {2, distance};
    }
    return result;
}

// Single-candidate search of SuperFast, Fast and LessMem; a match needs 3 bytes.
HBX_HOT Match headSearch(const MatchFinder& mf, uint32_t pos, uint32_t end) {
    const uint8_t* w = mf.window;
    const uint32_t c = mf.head[mf.hashes[pos]];
    // The empty mark reads the window's slack, harmlessly: it is rejected anyway.
    const uint64_t diff = load64(w + c) ^ load64(w + pos);
    if ((c == kNoPosition) | ((diff & 0xFFFF) != 0)) return {};
    const uint32_t maxLength = end - pos;
    Match m;
    if (w[pos - 1] == w[pos] && w[pos] == w[pos + 1]) {
        m = {runLength(w + pos, w[pos], maxLength), 1};
    } else {
        const uint32_t distance = pos - c;
        const uint32_t cap = distance < maxLength ? distance : maxLength;
        // The first eight bytes are compared already.
        const uint32_t length = diff != 0 ? static_cast<uint32_t>(__builtin_ctzll(diff)) >> 3
                                          : commonPrefix(w + c, w + pos, cap);
        m = {length < cap ? length : cap, distance};
    }
    if (m.length < 3) return {};
    return m;
}

// Head insertion of the single-candidate methods: position p after a literal,
// or after a match of length (3 or more) at pos: pos - 3 .. pos + length - 4.
HBX_HOT void insertHead(MatchFinder& mf, uint32_t p) {
    mf.head[mf.hashes[p]] = static_cast<uint16_t>(p);
}

// Returns the position after the match, taken from the loop's own count: where
// the branch that ends the loop is predicted, the next search need not wait for
// the length to be computed.
HBX_HOT uint32_t insertMatchHeads(MatchFinder& mf, uint32_t pos, uint32_t length) {
    const uint32_t to = pos - 3 + length;
    uint32_t p = pos - 3;
    do {
        insertHead(mf, p);
        ++p;
        asm("" : "+r"(p));  // keeps the count from being replaced by to
    } while (p < to);
    return p + 3;
}

}  // namespace codec
