/*
 * Builds compressed entries for the tests, from hand-made symbol lists or from whole files. A
 * symbol list becomes a block in steps: code lengths are fitted to the symbols, then header, code
 * description and symbols go to one bit writer in that order, and a fixed-code block skips the
 * description. For a file, the builder cuts it into chunks and optionally folds CR LF. It parses
 * each chunk against a model of the sliding window and falls back to a stored block when coding
 * does not pay. Window and parser live across all chunks of an entry, because matches may reach
 * into the block before.
 */
#include "tests/codec/kit/block_builder.h"

#include <algorithm>
#include <cstring>
#include <queue>

namespace codec_test {

using codec::kBlockStart;
using codec::kLiteralCount;

std::vector<Symbol> literals(std::span<const uint8_t> bytes) {
    std::vector<Symbol> symbols;
    for (uint8_t byte : bytes) symbols.push_back(literal(byte));
    return symbols;
}

std::vector<Symbol> literals(std::string_view text) {
    return literals(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Counts bytes before any CR expansion: a literal and a match of 15999 give 16000, even if the
// block is flagged CR-only and expands to 32000.
uint32_t decodedLength(const std::vector<Symbol>& symbols) {
    uint32_t length = 0;
    for (const Symbol& symbol : symbols) length += symbol.isMatch ? symbol.length : 1;
    return length;
}

// Unused symbols (length 0) keep code 0, which means nothing. Lengths {2, 1, 0, 2} give symbol 1
// the code 0, then symbols 0 and 3 the codes 10 and 11 in binary. Whether the lengths over-fill
// the code space is not checked.
std::vector<uint32_t> canonicalCodes(std::span<const uint8_t> lengths) {
    // Walk the lengths in increasing order; within one length, symbols in order.
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    for (unsigned length = 1; length <= 31; ++length) {
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] == length) codes[symbol] = code++;
        // Runs for lengths without symbols too, so the next code always has the right number of
        // bits.
        code <<= 1;
    }
    return codes;
}

// Builds a Huffman tree and takes each leaf's depth as its code length; if one exceeds maxLength,
// it flattens the weights and starts again. Once all weights are 1 the tree is balanced, so the
// loop ends only if maxLength is at least the base-2 logarithm, rounded up, of the number of used
// symbols. Frequencies of 0 give length 0.
std::vector<uint8_t> huffmanLengths(std::span<const uint32_t> frequencies, unsigned maxLength) {
    std::vector<uint64_t> weight(frequencies.begin(), frequencies.end());
    for (;;) {
        struct Node {
            uint64_t weight;
            int index;  // leaves 0..n-1, inner nodes above
            bool operator>(const Node& other) const { return weight > other.weight; }
        };
        std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
        std::vector<int> parent(2 * weight.size(), -1);
        int next = static_cast<int>(weight.size());
        for (std::size_t i = 0; i < weight.size(); ++i)
            if (weight[i] != 0) queue.push({weight[i], static_cast<int>(i)});
        std::vector<uint8_t> lengths(weight.size());
        // A lone symbol would be the root, at depth 0, and get no bits, so it is given a 1-bit
        // code.
        if (queue.size() == 1) lengths[queue.top().index] = 1;
        if (queue.size() <= 1) return lengths;
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.index] = parent[b.index] = next;
            queue.push({a.weight + b.weight, next++});
        }
        unsigned longest = 0;
        for (std::size_t i = 0; i < weight.size(); ++i) {
            if (weight[i] == 0) continue;
            unsigned depth = 0;
            for (int node = static_cast<int>(i); parent[node] != -1; node = parent[node]) ++depth;
            lengths[i] = static_cast<uint8_t>(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= maxLength) return lengths;
        // Rounding up keeps every used symbol at 1 or more; a weight falling to 0 would drop the
        // symbol from the code.
        for (uint64_t& w : weight)
            if (w != 0) w = (w + 1) / 2;  // flatter frequencies, shorter codes
    }
}

namespace {

// The length or distance code of a value (length - 2, distance - 1).
template <std::size_t N>
unsigned codeFor(const std::array<codec::ExtraBitsCode, N>& codes, uint32_t value,
                 bool lastTakesRest) {
    // Searches from the top for the highest code whose base is not above the value. With
    // lastTakesRest the last code's own base is not compared: that code is chosen only for values
    // past the end of the range of the code before it.
    for (unsigned k = N; k > 0; --k) {
        const auto& c = codes[k - 1];
        if (k == N && lastTakesRest) {
            if (value >= codes[k - 2].base + (1u << codes[k - 2].extraBits)) return k - 1;
            continue;
        }
        if (value >= c.base) return k - 1;
    }
    return 0;
}

unsigned lengthCodeFor(uint32_t lengthMinus2) {
    return codeFor(codec::kLengthCodes, lengthMinus2, true);
}
unsigned distanceCodeFor(uint32_t distanceMinus1) {
    return codeFor(codec::kDistanceCodes, distanceMinus1, false);
}

}  // namespace

// Replaces both length tables, so any lengths set by hand are lost; flags and declared length
// stay. Matches need a length of at least 2 and a distance of at least 1, or the subtractions wrap
// around. Without matches the distance table is all zeros.
void fitCodeLengths(CodedBlock& block) {
    std::vector<uint32_t> literalLength(codec::kLiteralLengthSymbols),
        distance(codec::kDistanceCodeCount);
    for (const Symbol& s : block.symbols) {
        if (!s.isMatch) {
            literalLength[s.literal]++;
            continue;
        }
        literalLength[kLiteralCount + lengthCodeFor(s.length - 2)]++;
        distance[distanceCodeFor(s.distance - 1)]++;
    }
    block.literalLengthLengths = huffmanLengths(literalLength);
    block.distanceLengths = huffmanLengths(distance);
}

void writeBlockHeader(TestBitWriter& writer, uint8_t flags, uint32_t length) {
    writer.byte(flags).bits(length, 16);
}

// The tables must give every symbol used here a nonzero length. A match goes out as length code,
// its extra bits, distance code, its extra bits; the extra bits hold the offset from the code's
// base.
void writeSymbols(TestBitWriter& writer, const std::vector<Symbol>& symbols,
                  std::span<const uint8_t> literalLengthLengths,
                  std::span<const uint8_t> distanceLengths) {
    const auto literalLengthCodes = canonicalCodes(literalLengthLengths);
    const auto distanceCodes = canonicalCodes(distanceLengths);
    for (const Symbol& s : symbols) {
        if (!s.isMatch) {
            writer.huffman(literalLengthCodes[s.literal], literalLengthLengths[s.literal]);
            continue;
        }
        const unsigned lengthCode = lengthCodeFor(s.length - 2);
        const unsigned symbol = kLiteralCount + lengthCode;
        writer.huffman(literalLengthCodes[symbol], literalLengthLengths[symbol]);
        writer.bits(s.length - 2 - codec::kLengthCodes[lengthCode].base,
                    codec::kLengthCodes[lengthCode].extraBits);
        const unsigned distanceCode = distanceCodeFor(s.distance - 1);
        writer.huffman(distanceCodes[distanceCode], distanceLengths[distanceCode]);
        writer.bits(s.distance - 1 - codec::kDistanceCodes[distanceCode].base,
                    codec::kDistanceCodes[distanceCode].extraBits);
    }
}

void writeDescription(TestBitWriter& writer, std::span<const uint8_t> literalLengthLengths,
                      std::span<const uint8_t> distanceLengths) {
    // Code length alphabet: all 16 symbols with 4 bits, so symbol v is sent as v.
    writer.bits(15, 4);
    for (int i = 0; i < 16; ++i) writer.bits(4, 4);
    // Sends the count without trailing zeros, then the smallest nonzero length less 1 as a base,
    // then each length relative to it, with 0 kept for unused symbols. Lengths {0, 3, 5, 0} go out
    // as count 3, base 2 and the values 0, 1, 3. A value has 4 bits, so no length may exceed the
    // smallest by more than 14. An empty table is only its count, with no base.
    auto sendTable = [&](std::span<const uint8_t> lengths, unsigned countBits) {
        std::size_t sent = lengths.size();
        while (sent > 0 && lengths[sent - 1] == 0) --sent;
        writer.bits(static_cast<uint32_t>(sent), countBits);
        if (sent == 0) return;
        unsigned smallest = 255;
        for (std::size_t i = 0; i < sent; ++i)
            if (lengths[i] != 0) smallest = std::min<unsigned>(smallest, lengths[i]);
        writer.bits(smallest - 1, 4);
        for (std::size_t i = 0; i < sent; ++i)
            writer.huffman(lengths[i] == 0 ? 0 : lengths[i] - (smallest - 1), 4);
    };
    // The order is fixed: distances, length codes, literals. The last two share one table, in
    // which the literals come first, so it is sent back half first.
    sendTable(distanceLengths.first(codec::kDistanceCodeCount), 6);
    sendTable(literalLengthLengths.subspan(kLiteralCount, codec::kLengthCodeCount), 6);
    sendTable(literalLengthLengths.first(kLiteralCount), 9);
}

std::vector<uint8_t> storedBlock(std::span<const uint8_t> bytes) {
    TestBitWriter writer;
    writeBlockHeader(writer, codec::kBlockStored, static_cast<uint32_t>(bytes.size()));
    for (uint8_t byte : bytes) writer.byte(byte);
    return writer.rawBytes();
}

// Uses the code lengths as they stand, so fitCodeLengths must run first unless a test sets its
// own. A declared length overrides the real one, which lets a test declare 5 bytes for symbols
// that produce 6.
std::vector<uint8_t> codedBlock(const CodedBlock& block) {
    TestBitWriter writer;
    writeBlockHeader(writer, block.flags,
                     block.declaredLength.value_or(decodedLength(block.symbols)));
    writeDescription(writer, block.literalLengthLengths, block.distanceLengths);
    writeSymbols(writer, block.symbols, block.literalLengthLengths, block.distanceLengths);
    return writer.blockBytes();
}

std::vector<uint8_t> fixedBlock(const std::vector<Symbol>& symbols, uint8_t flags) {
    TestBitWriter writer;
    writeBlockHeader(writer, flags, decodedLength(symbols));
    writeSymbols(writer, symbols, codec::fixedLiteralLengthCode().lengths,
                 codec::fixedDistanceCode().lengths);
    return writer.blockBytes();
}

namespace {

// CR LF folded to CR, or nothing when a CR is not followed by an LF.
std::optional<std::vector<uint8_t>> foldCrLf(std::span<const uint8_t> chunk) {
    std::vector<uint8_t> folded;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        folded.push_back(chunk[i]);
        if (chunk[i] != 13) continue;
        if (i + 1 == chunk.size() || chunk[i + 1] != 10) return std::nullopt;
        ++i;
    }
    return folded;
}

// The packer's window: the previous block half becomes the history half.
class WindowModel {
public:
    WindowModel() : bytes_(codec::kWindowSize) {}
    // With first set, the history half is left as it is and only the block half is filled. Bytes
    // behind a shorter block keep their earlier values and move into the history with it.
    void nextBlock(std::span<const uint8_t> data, bool first) {
        if (!first) std::memcpy(bytes_.data(), bytes_.data() + kBlockStart, codec::kHistorySize);
        // Must follow the move above, so that matches across this byte are always built on the
        // value 0.
        bytes_[kBlockStart - 1] = 0;
        std::memcpy(bytes_.data() + kBlockStart, data.data(), data.size());
        end_ = kBlockStart + static_cast<uint32_t>(data.size());
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint32_t end() const { return end_; }

private:
    std::vector<uint8_t> bytes_;
    uint32_t end_ = kBlockStart;
};

// A one-candidate greedy parse: the last position with the same three
// bytes, carried from block to block as the window moves.
class GreedyParser {
public:
    GreedyParser() : head_(1u << 16, -1) {}

    std::vector<Symbol> parse(const WindowModel& window, bool firstBlock) {
        if (!firstBlock)
            for (int32_t& p : head_)
                p = p >= static_cast<int32_t>(kBlockStart) ? p - static_cast<int32_t>(kBlockStart)
                                                           : -1;
        const uint8_t* w = window.bytes().data();
        const uint32_t end = window.end();
        std::vector<Symbol> symbols;
        for (uint32_t pos = kBlockStart; pos < end;) {
            uint32_t length = 0;
            int32_t candidate = -1;
            if (pos + 3 <= end) {
                // Read before it is overwritten; otherwise the candidate would be pos itself, at
                // distance 0.
                candidate = head_[hash(w + pos)];
                head_[hash(w + pos)] = static_cast<int32_t>(pos);
            }
            if (candidate >= 0)
                while (pos + length < end && w[candidate + length] == w[pos + length]) ++length;
            // Also catches hash collisions: different byte triples can share a slot, but the
            // comparison starts at the first byte. The source may overlap the target, so seven
            // equal bytes at a block's start can become a literal and a match of 6 at distance 1.
            if (length < 3) {
                symbols.push_back(literal(w[pos++]));
                continue;
            }
            symbols.push_back(match(length, pos - static_cast<uint32_t>(candidate)));
            // Enters the positions inside the match too, so later matches can start there; the
            // last two bytes of a block have no full triple to hash.
            for (uint32_t p = pos + 1; p < pos + length && p + 3 <= end; ++p)
                head_[hash(w + p)] = static_cast<int32_t>(p);
            pos += length;
        }
        return symbols;
    }

private:
    static uint32_t hash(const uint8_t* p) { return (p[0] << 8 ^ p[1] << 4 ^ p[2]) & 0xFFFF; }
    std::vector<int32_t> head_;
};

}  // namespace

std::vector<uint8_t> buildEntry(std::span<const uint8_t> file, EntryOptions options) {
    std::vector<uint8_t> entry;
    WindowModel window;
    GreedyParser parser;
    for (std::size_t offset = 0; offset < file.size(); offset += codec::kMaxBlockLength) {
        const auto chunk = file.subspan(
            offset, std::min<std::size_t>(codec::kMaxBlockLength, file.size() - offset));
        const bool first = offset == 0;
        const auto folded = options.foldCrLf ? foldCrLf(chunk) : std::nullopt;
        const std::span<const uint8_t> data = folded ? std::span<const uint8_t>(*folded) : chunk;
        // The window receives the folded bytes, so later blocks copy from text without the LFs.
        window.nextBlock(data, first);
        std::vector<uint8_t> block;
        if (options.coding != Coding::Stored) {
            CodedBlock coded;
            coded.symbols =
                options.coding == Coding::Literals ? literals(data) : parser.parse(window, first);
            coded.flags =
                static_cast<uint8_t>(codec::kBlockCompressed | (folded ? codec::kBlockCrOnly : 0));
            if (options.coding == Coding::Fixed) {
                block = fixedBlock(coded.symbols, coded.flags);
            } else {
                fitCodeLengths(coded);
                block = codedBlock(coded);
            }
        }
        // Kept coded only when it is not longer than the data it stands for.
        if (block.empty() || block.size() > data.size()) {
            // Stores the unfolded chunk, as a stored block carries no CR-only flag. The size test
            // uses the folded data: for 100 bytes folded to 80, a coded block of 90 is dropped.
            block = storedBlock(chunk);
            // Puts the stored bytes in place of the folded ones; passing true keeps the history
            // from moving twice for one block. Positions the parser noted in the folded data may
            // now be off, which can only cost matches, since each candidate is compared byte by
            // byte.
            window.nextBlock(chunk, true);
        }
        entry.insert(entry.end(), block.begin(), block.end());
    }
    return entry;
}

}  // namespace codec_test
