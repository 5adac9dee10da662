/*
 * Packs a file into blocks of at most 32000 raw bytes by one of five methods and keeps an XOR
 * check value. Each chunk is loaded behind the previous one in a window, parsed into literals and
 * matches, coded into a bit buffer, and stored instead when the coded form is not short enough.
 * Super fast writes the fixed code while it parses; the other methods collect matches and
 * frequencies first, and encode then builds the codes and goes over the chunk again.
 */
#include "tests/codec/reference_packer.h"

#include <algorithm>
#include <list>

namespace reference {
namespace {

constexpr int kSuperFast = 0, kFast = 1, kLessMem = 2, kNormal = 3, kMax = 4;
// Window size, above every valid position, so it can mark an empty hash head and end a chain.
constexpr uint32_t kEmpty = 64006;
constexpr uint32_t kStart = 32003;

// First value of every length code (in match lengths) and distance code.
const uint32_t kFirstLength[32] = {2,  3,   4,   5,   6,   7,   8,   9,   10,  12, 14,
                                   16, 18,  22,  26,  30,  34,  42,  50,  58,  66, 82,
                                   98, 114, 130, 162, 194, 226, 258, 322, 450, 706};
const uint32_t kLengthExtra[32] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                   3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 7, 8, 15};
const uint32_t kFirstDistance[32] = {
    1,   2,   3,   4,   5,   6,    8,    10,   14,   18,   26,   34,   50,    66,    98,    130,
    194, 258, 386, 514, 770, 1026, 1538, 2050, 3074, 4098, 6146, 8194, 12290, 16386, 24578, 32770};
const uint32_t kDistanceExtra[32] = {0, 0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 15};

// Length 20 gives code 12, which starts at 18 and has 2 extra bits. From 706 on, code 31 takes
// every length.
uint32_t lengthCode(uint32_t length) {
    if (length >= 706) return 31;
    uint32_t k = 0;
    while (k < 30 && kFirstLength[k + 1] <= length) ++k;
    return k;
}

uint32_t distanceCode(uint32_t distance) {
    uint32_t k = 0;
    while (k < 31 && kFirstDistance[k + 1] <= distance) ++k;
    return k;
}

// Canonical codes, not reversed: sent most significant bit first.
std::vector<uint32_t> canonicalCodes(const std::vector<int>& lengths) {
    // Symbols in order of length, ties by value: lengths 2, 1, 2 give the codes 10, 0 and 11.
    // Unused symbols keep 0.
    std::vector<int> order;
    for (int s = 0; s < static_cast<int>(lengths.size()); ++s)
        if (lengths[s] != 0) order.push_back(s);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lengths[a] < lengths[b]; });
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (size_t i = 1; i < order.size(); ++i)
        codes[order[i]] = (codes[order[i - 1]] + 1) << (lengths[order[i]] - lengths[order[i - 1]]);
    return codes;
}

class Packer {
public:
    explicit Packer(int method) : method_(method) {}

    PackedFile pack(const std::vector<uint8_t>& file) {
        PackedFile out;
        std::fill(w_.begin(), w_.end(), 0);
        uint8_t lanes[4] = {0, 0, 0, 0};
        bool first = true;
        size_t filePos = 0;
        while (filePos < file.size()) {
            // The whole upper half moves down, even if a folded chunk filled less of it, so that
            // distances count from the same offsets as in the decoder.
            if (!first)
                for (uint32_t i = 0; i < kStart; ++i) w_[i] = w_[kStart + i];
            // readChunk
            const uint32_t raw =
                static_cast<uint32_t>(std::min<size_t>(32000, file.size() - filePos));
            std::vector<uint8_t> chunk(file.begin() + filePos, file.begin() + filePos + raw);
            filePos += raw;
            // 32000 is a multiple of 4, so restarting at lane 0 in each chunk equals one count
            // over the whole file.
            for (uint32_t i = 0; i < raw; ++i) lanes[i % 4] ^= chunk[i];
            bool crOnly = false;
            S_ = 0;
            if (method_ == kNormal || method_ == kMax) {
                std::vector<uint8_t> reduced;
                bool abandoned = false;
                // Folds CR LF to CR. A CR without LF abandons this for the whole chunk, also when
                // the CR is the chunk's last byte and the LF opens the next one. A chunk without
                // any CR counts as folded too.
                for (uint32_t i = 0; i < raw; ++i) {
                    reduced.push_back(chunk[i]);
                    if (chunk[i] == 13) {
                        if (i + 1 < raw && chunk[i + 1] == 10) {
                            ++i;
                        } else {
                            abandoned = true;
                            break;
                        }
                    }
                }
                const std::vector<uint8_t>& data = abandoned ? chunk : reduced;
                for (size_t i = 0; i < data.size(); ++i) w_[kStart + i] = data[i];
                end_ = kStart + static_cast<uint32_t>(data.size());
                crOnly = !abandoned;
                // A byte of 128 or more turns on the search for two-byte matches, at most 126
                // bytes back.
                uint8_t any = 0;
                for (uint8_t b : chunk) any |= b;
                if (any & 0x80) S_ = 126;
            } else {
                for (uint32_t i = 0; i < raw; ++i) w_[kStart + i] = chunk[i];
                end_ = kStart + raw;
            }
            // The decoder clears the same byte; the run searches read it through pos - 1 at the
            // first position.
            w_[32002] = 0;
            prepare(first);
            std::fill(buf_.begin(), buf_.end(), 0);
            byteIndex_ = 3;
            bitIndex_ = 0;
            if (method_ == kSuperFast) {
                parseSingle(true);
            } else {
                parse();
                encode();
            }
            const uint32_t blockLength = end_ - kStart;
            std::vector<uint8_t> block;
            // The block takes byteIndex_ + 1 bytes. With length 100, byteIndex_ 99 is kept and 100
            // is stored; the value 32003 set on giving up exceeds any length and so forces a
            // stored block.
            if (byteIndex_ < blockLength) {
                block.assign(buf_.begin(), buf_.begin() + byteIndex_ + 1);
                block[0] = static_cast<uint8_t>(1 + 2 * crOnly);
                block[1] = static_cast<uint8_t>(blockLength & 255);
                block[2] = static_cast<uint8_t>(blockLength >> 8);
            } else {
                // Stored: the source goes back by the raw count and the chunk is read again.
                filePos -= raw;
                block = {0, static_cast<uint8_t>(raw & 255), static_cast<uint8_t>(raw >> 8)};
                block.insert(block.end(), file.begin() + filePos, file.begin() + filePos + raw);
                filePos += raw;
                // A stored block holds unfolded bytes, so the window must hold them as well, or
                // later matches would refer to data the decoder does not have.
                if (crOnly)
                    for (uint32_t i = 0; i < raw; ++i) w_[kStart + i] = block[3 + i];
            }
            out.blocks.insert(out.blocks.end(), block.begin(), block.end());
            first = false;
        }
        out.checkValue = lanes[0] | (lanes[1] << 8) | (lanes[2] << 16) | (uint32_t{lanes[3]} << 24);
        return out;
    }

private:
    struct Entry {
        uint32_t distanceMinus1, lengthMinus2, position;
    };

    // Gives 0 to 32767, an index into head_. The strings abc and cba share a value, so a search
    // must compare the bytes. Near end_ it also reads up to two bytes past the chunk.
    uint32_t hash(uint32_t p) const {
        return ((w_[p + 1] & 127) * 256) + (((w_[p] + w_[p + 2]) % 256) ^ w_[p + 1]);
    }

    // The chain methods start from empty heads and enter the history again from offset 0, except
    // in the first chunk, which has none. The other methods move their heads with the window, so
    // 40000 becomes 7997, and drop positions up to 32003.
    void prepare(bool first) {
        if (method_ == kNormal || method_ == kMax) {
            std::fill(head_.begin(), head_.end(), kEmpty);
            q_ = first ? 32003 : 0;
            return;
        }
        for (uint32_t& e : head_) {
            if (first || e == kEmpty || e <= 32003) e = kEmpty;
            else e -= 32003;
        }
    }

    // ---- chain methods ----
    void chainInsert(uint32_t pos) {
        // Enters positions whose three bytes lie before pos, so a candidate is at least 3 back.
        // The old head becomes the link to the next older position, and kEmpty fits its two bytes.
        while (q_ + 3 <= pos) {
            const uint32_t old = head_[hash(q_)];
            head_[hash(q_)] = q_;
            lo_[q_] = static_cast<uint8_t>(old & 255);
            hi_[q_] = static_cast<uint8_t>(old >> 8);
            ++q_;
        }
    }

    // Walks at most limit candidates, newest first. test is the byte a candidate needs at offset
    // best to beat the current match; equal lengths do not replace it, so the nearest wins.
    // Sources stop at pos, which leaves overlapping runs to the step after the loop.
    void chainSearch(uint32_t pos, uint32_t limit, uint32_t& d, uint32_t& best) {
        best = 0;
        d = 0;
        uint8_t test = w_[pos];
        uint32_t c = head_[hash(pos)];
        uint32_t count = limit;
        while (c < kEmpty) {
            if (w_[c + best] == test) {
                const uint32_t n = std::min(pos - c, end_ - pos);
                uint32_t len = 0;
                while (len < n && w_[c + len] == w_[pos + len]) ++len;
                if (len > 2 && len > best) {
                    best = len;
                    d = pos - c;
                    test = w_[pos + best];
                }
            }
            if (--count == 0) break;
            c = lo_[c] + 256 * hi_[c];
        }
        // A run of the previous byte beats a match of the same length. If aaaab follows an a and
        // the chain found 3, test is a, r is 4 and the match becomes 4 at distance 1.
        if (test == w_[pos - 1]) {
            uint32_t r = 0;
            while (r < end_ - pos && w_[pos + r] == test) ++r;
            if (r >= best) {
                best = r;
                d = 1;
            }
        }
        // Takes the nearest two-byte match, starting at pos - 2 so that it cannot overlap; it also
        // replaces a run of 2.
        if (best <= 2 && S_ != 0 && pos + 2 <= end_) {
            for (uint32_t c2 = pos - 2; c2 >= pos - S_; --c2) {
                if (w_[c2] == w_[pos] && w_[c2 + 1] == w_[pos + 1]) {
                    best = 2;
                    d = pos - c2;
                    break;
                }
            }
        }
    }

    void parse() {
        matches_.clear();
        litFreq_.assign(290, 0);
        distFreq_.assign(32, 0);
        if (method_ == kFast || method_ == kLessMem) {
            parseSingle(false);
            return;
        }
        const uint32_t limit = method_ == kMax ? 3000 : 50;
        bool pending = false;
        uint32_t pd = 0, pl = 0, pp = 0;
        uint32_t pos = kStart;
        while (pos < end_) {
            chainInsert(pos);
            // From 5999 matches on, the rest is literals. No pending match is lost here: the count
            // was below the cap when it became pending and has not changed since.
            if (matches_.size() >= 5999) {
                literal(pos);
                ++pos;
                continue;
            }
            uint32_t d, L;
            chainSearch(pos, limit, d, L);
            if (method_ == kNormal) {
                if (L >= 2) {
                    record(d, L, pos);
                    pos += L;
                } else {
                    literal(pos);
                    ++pos;
                }
                continue;
            }
            // Max waits one position before it takes a match. A pending 4 at 40000 against 6 at
            // 40001 gives a literal, then the match, and goes on at 40007; on a tie the earlier
            // one wins. A match needs two bytes, so a pending one always gets another round.
            if (L < 2) {
                if (pending) {
                    record(pd, pl, pp);
                    pos = pp + pl;
                } else {
                    literal(pos);
                    ++pos;
                }
                pending = false;
            } else if (!pending) {
                pending = true;
                pd = d;
                pl = L;
                pp = pos;
                ++pos;
            } else {
                if (pl >= L) {
                    record(pd, pl, pp);
                    pos = pp + pl;
                } else {
                    literal(pos - 1);
                    record(d, L, pos);
                    pos += L;
                }
                pending = false;
            }
        }
    }

    // ---- single-candidate methods ----
    void parseSingle(bool superFast) {
        uint32_t pos = kStart;
        uint32_t count = 0;
        while (pos < end_) {
            if (superFast && byteIndex_ >= 31997) {
                byteIndex_ = 32003;
                return;
            }
            uint32_t L = 0, d = 0;
            if (superFast || count < 5999) {
                const uint32_t c = head_[hash(pos)];
                if (c != kEmpty && w_[c] == w_[pos] && w_[c + 1] == w_[pos + 1]) {
                    const uint32_t n = std::min(pos - c, end_ - pos);
                    while (L < n && w_[c + L] == w_[pos + L]) ++L;
                    d = pos - c;
                    // Inside a run the candidate gives way to distance 1, which may overlap and so
                    // covers the whole run.
                    if (w_[pos - 1] == w_[pos] && w_[pos] == w_[pos + 1]) {
                        L = 0;
                        while (L < end_ - pos && w_[pos + L] == w_[pos]) ++L;
                        d = 1;
                    }
                }
            }
            if (L >= 3) {
                if (superFast) putFixedMatch(d, L);
                else record(d, L, pos);
                ++count;
                // Keeps the heads filled up to pos - 4 within the chunk: a match of 5 at 40000
                // enters 39997 to 40001 and goes on at 40005, while a literal enters pos - 3.
                for (uint32_t p = pos - 3; p <= pos - 4 + L; ++p) head_[hash(p)] = p;
                pos += L;
            } else {
                if (superFast) putFixedLiteral(w_[pos]);
                else literal(pos);
                head_[hash(pos - 3)] = pos - 3;
                ++pos;
            }
        }
    }

    void literal(uint32_t pos) { ++litFreq_[w_[pos]]; }
    void record(uint32_t d, uint32_t L, uint32_t pos) {
        matches_.push_back({d - 1, L - 2, pos});
        ++litFreq_[256 + lengthCode(L)];
        ++distFreq_[distanceCode(d)];
    }

    // ---- bit output ----
    void putBit(uint32_t bit) {
        buf_[byteIndex_] |= static_cast<uint8_t>(bit << bitIndex_);
        if (++bitIndex_ == 8) {
            bitIndex_ = 0;
            ++byteIndex_;
        }
    }
    void putBits(uint32_t value, uint32_t width) {
        for (uint32_t i = 0; i < width; ++i) putBit((value >> i) & 1);
    }
    void putHuffman(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) putBit((code >> i) & 1);
    }

    void putLength(uint32_t L, const std::vector<int>& lens, const std::vector<uint32_t>& codes) {
        const uint32_t k = lengthCode(L);
        putHuffman(codes[256 + k], lens[256 + k]);
        // Code 31 sends length - 2 whole, so 706 goes out as 704 in 15 bits; code 12 sends 20 as
        // 2.
        putBits(k == 31 ? L - 2 : L - kFirstLength[k], kLengthExtra[k]);
    }
    void putDistance(uint32_t d, const std::vector<int>& lens, const std::vector<uint32_t>& codes) {
        const uint32_t k = distanceCode(d);
        putHuffman(codes[k], lens[k]);
        putBits(d - kFirstDistance[k], kDistanceExtra[k]);
    }

    void fixedTables() {
        if (!fixedLitLens_.empty()) return;
        fixedLitLens_.resize(288);
        for (int s = 0; s < 288; ++s)
            fixedLitLens_[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        fixedLitCodes_ = canonicalCodes(fixedLitLens_);
        fixedDistLens_.assign(32, 5);
        fixedDistCodes_ = canonicalCodes(fixedDistLens_);
    }
    void putFixedLiteral(uint8_t byte) {
        fixedTables();
        putHuffman(fixedLitCodes_[byte], fixedLitLens_[byte]);
    }
    void putFixedMatch(uint32_t d, uint32_t L) {
        fixedTables();
        putLength(L, fixedLitLens_, fixedLitCodes_);
        putDistance(d, fixedDistLens_, fixedDistCodes_);
    }

    // ---- encodeBlock ----
    struct Table {
        uint32_t count = 0;
        int base = 0;
        std::vector<int> lengths;  // the sent lengths
    };

    // Cuts the zeros at the end and sets the base one below the smallest used length, which keeps
    // 0 free for unused symbols. Lengths 0, 7, 9, 0, 8, 0 give count 5 and base 6, to be sent as
    // 0, 1, 3, 0, 2.
    static Table sentTable(const std::vector<int>& lengths, size_t from, size_t size) {
        Table t;
        for (size_t i = 0; i < size; ++i)
            if (lengths[from + i] != 0) t.count = static_cast<uint32_t>(i + 1);
        int smallest = 1000;
        for (uint32_t i = 0; i < t.count; ++i) {
            t.lengths.push_back(lengths[from + i]);
            if (lengths[from + i] != 0) smallest = std::min(smallest, lengths[from + i]);
        }
        t.base = t.count ? smallest - 1 : 0;
        return t;
    }

    // The base and each sent value have 4 bits, so lengths 1 and 16 in one table do not fit: the
    // base is 0 and 16 remains.
    static bool fits(const Table& t) {
        if (t.base > 15) return false;
        for (int len : t.lengths)
            if (len > 16 || (len != 0 && len - t.base > 15)) return false;
        return true;
    }

    void encode() {
        const std::vector<int> litLens = buildCodeLengths(litFreq_, true);
        const std::vector<uint32_t> litCodes = canonicalCodes(litLens);
        const std::vector<int> distLens = buildCodeLengths(distFreq_, false);
        const std::vector<uint32_t> distCodes = canonicalCodes(distLens);
        const Table literals = sentTable(litLens, 0, 256);
        const Table lengthCodes = sentTable(litLens, 256, 32);
        const Table distances = sentTable(distLens, 0, 32);
        if (!fits(literals) || !fits(lengthCodes) || !fits(distances)) {
            byteIndex_ = 32003;
            return;
        }
        std::vector<uint32_t> clFreq(16, 0);
        for (const Table* t : {&literals, &lengthCodes, &distances})
            for (int len : t->lengths) ++clFreq[len == 0 ? 0 : len - t->base];
        // 16 symbols make a tree at most 15 deep, so 4 bits hold each of these lengths.
        const std::vector<int> clLens = buildCodeLengths(clFreq, false);
        const std::vector<uint32_t> clCodes = canonicalCodes(clLens);

        int h = 0;
        for (int v = 0; v < 16; ++v)
            if (clLens[v] != 0) h = v;
        putBits(h, 4);
        for (int v = 0; v <= h; ++v) putBits(clLens[v], 4);
        // The decoder reads the tables in this order; an empty one, such as the distances of a
        // chunk without matches, is a bare count of 0.
        const std::pair<const Table*, uint32_t> order[3] = {
            {&distances, 6}, {&lengthCodes, 6}, {&literals, 9}};
        for (const auto& [t, width] : order) {
            putBits(t->count, width);
            if (t->count == 0) continue;
            putBits(t->base, 4);
            for (int len : t->lengths) {
                const int v = len == 0 ? 0 : len - t->base;
                putHuffman(clCodes[v], clLens[v]);
            }
        }

        uint32_t pos = kStart;
        size_t i = 0;
        while (pos < end_) {
            // One match takes at most 16 + 15 + 16 + 15 = 62 bits, which still fit the rest of
            // buf_ below this mark.
            if (byteIndex_ >= 31997) {
                byteIndex_ = 32003;
                return;
            }
            if (i < matches_.size() && matches_[i].position == pos) {
                putLength(matches_[i].lengthMinus2 + 2, litLens, litCodes);
                putDistance(matches_[i].distanceMinus1 + 1, distLens, distCodes);
                pos += matches_[i].lengthMinus2 + 2;
                ++i;
            } else {
                putHuffman(litCodes[w_[pos]], litLens[w_[pos]]);
                ++pos;
            }
        }
    }

    int method_;
    std::vector<uint8_t> w_ = std::vector<uint8_t>(64006, 0);
    std::vector<uint32_t> head_ = std::vector<uint32_t>(32768, kEmpty);
    std::vector<uint8_t> lo_ = std::vector<uint8_t>(64006, 0);
    std::vector<uint8_t> hi_ = std::vector<uint8_t>(64006, 0);
    uint32_t q_ = 0;
    uint32_t end_ = 0;
    uint32_t S_ = 0;
    std::vector<uint8_t> buf_ = std::vector<uint8_t>(32016, 0);
    uint32_t byteIndex_ = 3, bitIndex_ = 0;
    std::vector<Entry> matches_;
    std::vector<uint32_t> litFreq_, distFreq_;
    std::vector<int> fixedLitLens_, fixedDistLens_;
    std::vector<uint32_t> fixedLitCodes_, fixedDistCodes_;
};

}  // namespace

PackedFile pack(const std::vector<uint8_t>& file, int method) { return Packer(method).pack(file); }

// Merges the two smallest nodes until one is left and returns each symbol's depth, with no upper
// limit. Frequencies 1, 1, 2 give lengths 2, 2, 1. ascending sets the order in which symbols enter
// the list, which decides ties and can change the lengths.
std::vector<int> buildCodeLengths(const std::vector<uint32_t>& freq, bool ascending) {
    struct Node {
        uint32_t freq;
        int parent;
    };
    const int n = static_cast<int>(freq.size());
    std::vector<Node> nodes;
    for (int s = 0; s < n; ++s) nodes.push_back({freq[s], -1});
    std::list<int> list;
    auto insert = [&](int node) {
        auto it = list.begin();
        while (it != list.end() && nodes[*it].freq < nodes[node].freq) ++it;
        list.insert(it, node);
    };
    for (int i = 0; i < n; ++i) {
        const int s = ascending ? i : n - 1 - i;
        if (freq[s] != 0) insert(s);
    }
    std::vector<int> lengths(n, 0);
    if (list.empty()) return lengths;
    if (list.size() == 1) {
        // Length 0 would mark the symbol as unused, so a lone symbol gets 1 bit.
        lengths[list.front()] = 1;
        return lengths;
    }
    while (list.size() > 1) {
        const int a = list.front();
        list.pop_front();
        const int b = list.front();
        list.pop_front();
        nodes.push_back({nodes[a].freq + nodes[b].freq, -1});
        const int parent = static_cast<int>(nodes.size()) - 1;
        nodes[a].parent = nodes[b].parent = parent;
        insert(parent);
    }
    for (int s = 0; s < n; ++s) {
        if (freq[s] == 0) continue;
        for (int node = s; nodes[node].parent != -1; node = nodes[node].parent) ++lengths[s];
    }
    return lengths;
}

}  // namespace reference
