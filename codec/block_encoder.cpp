#include "codec/block_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace codec {

// The rule: every used symbol, in the alphabet's order, enters a list sorted by
// weight in front of the first listed node of equal or greater weight; then the
// first two listed nodes are joined, again and again, into a node that enters the
// list by the same rule.  Built here without the list: the leaves sorted once,
// and the joined nodes kept in the order they are made.  Their weights never
// fall, and a new node is heavier than the node taken just before it, so the
// first listed node is the lighter of the first leaf and the newest of the
// lightest joined nodes (on equal weight the joined one, which entered later).
void buildCodeLengths(std::span<const uint32_t> frequencies, std::span<uint8_t> lengths,
                      SymbolOrder order) {
    const uint32_t symbols = static_cast<uint32_t>(frequencies.size());
    std::fill(lengths.begin(), lengths.end(), uint8_t{0});

    // Nodes 0 .. symbols-1 are the leaves, joined nodes follow in creation order.
    constexpr uint32_t kMaxNodes = 2 * kEncoderLiteralLengthSymbols;
    std::array<uint32_t, kMaxNodes> weight;
    std::array<uint16_t, kMaxNodes> parent;

    // Leaves by weight; among equal weights the one entered later first: one sort
    // of keys that hold the weight above the tie order.
    std::array<uint64_t, kEncoderLiteralLengthSymbols> keys;
    uint32_t leafCount = 0;
    for (uint32_t symbol = 0; symbol < symbols; ++symbol) {
        if (frequencies[symbol] == 0) continue;
        weight[symbol] = frequencies[symbol];
        const uint32_t tie = order == SymbolOrder::Ascending ? 0xFFFF - symbol : symbol;
        keys[leafCount++] = uint64_t{frequencies[symbol]} << 16 | tie;
    }
    if (leafCount == 0) return;
    std::sort(keys.begin(), keys.begin() + leafCount);
    std::array<uint16_t, kEncoderLiteralLengthSymbols> leaves;
    for (uint32_t i = 0; i < leafCount; ++i) {
        const uint32_t tie = keys[i] & 0xFFFF;
        leaves[i] = static_cast<uint16_t>(order == SymbolOrder::Ascending ? 0xFFFF - tie : tie);
    }
    if (leafCount == 1) {
        lengths[leaves[0]] = 1;
        return;
    }

    // Joined nodes symbols .. nextNode-1.  The lightest not yet taken are
    // [runStart, runEnd); once one of them is taken, runEnd stays and they are
    // taken from the newest down (taken counts them).
    uint32_t nextNode = symbols, runStart = symbols, runEnd = symbols, taken = 0;
    uint32_t leaf = 0;
    auto takeFirst = [&]() -> uint32_t {
        const bool joinedFirst =
            runStart < nextNode && (leaf == leafCount || weight[runStart] <= weight[leaves[leaf]]);
        if (!joinedFirst) return leaves[leaf++];
        if (taken == 0) {  // the run may have grown until its first is taken
            runEnd = runStart + 1;
            while (runEnd < nextNode && weight[runEnd] == weight[runStart]) ++runEnd;
        }
        const uint32_t node = runEnd - 1 - taken++;
        if (runEnd - runStart == taken) {
            runStart = runEnd;
            taken = 0;
        }
        return node;
    };
    for (uint32_t joins = leafCount - 1; joins-- > 0;) {
        const uint32_t a = takeFirst();
        const uint32_t b = takeFirst();
        const uint32_t node = nextNode++;
        weight[node] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<uint16_t>(node);
    }

    // Depths top-down: a parent is always created after its children.
    std::array<uint8_t, kMaxNodes> depth;
    const uint32_t root = nextNode - 1;
    depth[root] = 0;
    for (uint32_t node = root; node-- > symbols;) depth[node] = depth[parent[node]] + 1;
    for (uint32_t symbol = 0; symbol < symbols; ++symbol)
        if (frequencies[symbol] != 0) lengths[symbol] = depth[parent[symbol]] + 1;
}

namespace {

// The symbol part of a block: the same bits as BitWriter, gathered in a 64-bit
// register that is stored whole after every code, the output moving on by the
// bytes completed, so that no code waits on a branch.  It takes over from the
// BitWriter after the table description; the buffer needs 8 bytes of room past
// the stop byte (it has 19), and its zero bytes stay zero past the bits.
class SymbolWriter {
public:
    SymbolWriter(uint8_t* buffer, const BitWriter& from)
        : buffer_(buffer), out_(buffer + from.byteIndex()),
          bits_(*out_ & ((1u << from.bitIndex()) - 1)), count_(from.bitIndex()) {}

    // value has no bits at or above width; width is at most 56 (a code with its
    // extra bits has at most 31).
    HBX_HOT void put(uint64_t value, unsigned width) {
        bits_ |= value << count_;
        count_ += width;
        store(bits_);
        const unsigned bytes = count_ >> 3;  // below 8: fewer than 64 bits pending
        out_ += bytes;
        bits_ >>= 8 * bytes;
        count_ &= 7;
    }

    uint32_t byteIndex() const { return static_cast<uint32_t>(out_ - buffer_); }

    // The pending bits are stored already; returns the byte index of the next free bit.
    uint32_t finish() const { return byteIndex(); }

private:
    void store(uint64_t word) {  // little-endian, whatever the host
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        std::memcpy(out_, &word, sizeof word);
    }

    uint8_t* buffer_;
    uint8_t* out_;
    uint64_t bits_;
    unsigned count_;  // pending bits in the byte at out_, below 8
};

// The literal/length and distance codes a block's symbols are written with, one
// entry per symbol: a length or distance code with its width together with its
// extra bits and the base they are added to.
class SymbolWords {
public:
    SymbolWords(std::span<const uint8_t> literalLengthLengths,
                std::span<const uint16_t> literalLengthCodes,
                std::span<const uint8_t> distanceLengths, std::span<const uint16_t> distanceCodes) {
        for (uint32_t i = 0; i < kLiteralCount; ++i)
            literals_[i] = {literalLengthCodes[i], literalLengthLengths[i]};
        for (uint32_t i = 0; i < kLengthCodeCount; ++i) {
            const uint32_t k = kLiteralCount + i;
            lengths_[i] = {
                literalLengthCodes[k], literalLengthLengths[k],
                static_cast<uint8_t>(literalLengthLengths[k] + kLengthCodes[i].extraBits),
                kLengthCodes[i].base};
        }
        for (uint32_t i = 0; i < kDistanceCodeCount; ++i)
            distances_[i] = {distanceCodes[i], distanceLengths[i],
                             static_cast<uint8_t>(distanceLengths[i] + kDistanceCodes[i].extraBits),
                             kDistanceCodes[i].base};
    }

    HBX_HOT void literal(SymbolWriter& writer, uint8_t byte) const {
        writer.put(literals_[byte].code, literals_[byte].width);
    }

    // Two literal codes in one field: at most 32 bits.
    HBX_HOT void literals(SymbolWriter& writer, uint8_t first, uint8_t second) const {
        const Literal& a = literals_[first];
        const Literal& b = literals_[second];
        writer.put(a.code | uint64_t{b.code} << a.width, a.width + b.width);
    }

    // Each code with its extra bits (at most 16 + 15 bits), both in one field
    // unless that takes more than the writer's 56 bits.
    HBX_HOT void match(SymbolWriter& writer, uint32_t lengthMinus2, uint32_t distanceMinus1,
                       uint32_t lengthCode, uint32_t distanceCode) const {
        const Code& length = lengths_[lengthCode];
        const Code& distance = distances_[distanceCode];
        if (length.fieldWidth + distance.fieldWidth <= 56) {
            matchInOneField(writer, lengthMinus2, distanceMinus1, lengthCode, distanceCode);
        } else {
            writer.put(length.field(lengthMinus2), length.fieldWidth);
            writer.put(distance.field(distanceMinus1), distance.fieldWidth);
        }
    }

    // The same when both fields together take at most 56 bits (always with the
    // fixed code: 8 + 15 and 5 + 15).
    HBX_HOT void matchInOneField(SymbolWriter& writer, uint32_t lengthMinus2,
                                 uint32_t distanceMinus1, uint32_t lengthCode,
                                 uint32_t distanceCode) const {
        const Code& length = lengths_[lengthCode];
        const Code& distance = distances_[distanceCode];
        writer.put(length.field(lengthMinus2) | distance.field(distanceMinus1) << length.fieldWidth,
                   length.fieldWidth + distance.fieldWidth);
    }

private:
    struct Literal {
        uint16_t code;  // bit-reversed, ready for LSB-first output
        uint8_t width;
    };
    struct Code {
        uint16_t code;
        uint8_t width;
        uint8_t fieldWidth;  // width + extra bits
        uint16_t base;

        // The code followed by the extra bits of value.
        uint64_t field(uint32_t value) const { return code | uint64_t{value - base} << width; }
    };
    std::array<Literal, kLiteralCount> literals_;
    std::array<Code, kLengthCodeCount> lengths_;
    std::array<Code, kDistanceCodeCount> distances_;
};

BitWriter zeroedWriter(std::span<uint8_t> buffer) {
    std::memset(buffer.data(), 0, kBlockBufferData);
    return BitWriter(buffer);
}

}  // namespace

// The symbol loops start at a cache line (as parseBlock's), so that their speed
// does not move with the size of the code linked before them.
__attribute__((aligned(64))) uint32_t encodeBlock(const uint8_t* window, uint32_t end,
                                                  const BlockParse& parse,
                                                  std::span<uint8_t> buffer) {
    BitWriter writer = zeroedWriter(buffer);

    LiteralLengthCode literalLength;
    buildCodeLengths(parse.literalLengthFrequencies, literalLength.lengths, SymbolOrder::Ascending);
    assignCanonicalCodes(literalLength);
    DistanceCode distance;
    buildCodeLengths(parse.distanceFrequencies, distance.lengths, SymbolOrder::Descending);
    assignCanonicalCodes(distance);

    const TableDescription description = describeTables(literalLength.lengths, distance.lengths);
    if (!tablesFitDescription(description, literalLength.lengths, distance.lengths))
        return kStoredMark;

    std::array<uint16_t, kCodeLengthSymbols> codeLengthCounts{};
    countCodeLengthSymbols(description, literalLength.lengths, distance.lengths, codeLengthCounts);
    std::array<uint32_t, kCodeLengthSymbols> codeLengthFrequencies;
    std::copy(codeLengthCounts.begin(), codeLengthCounts.end(), codeLengthFrequencies.begin());
    CodeLengthCode codeLength;
    buildCodeLengths(codeLengthFrequencies, codeLength.lengths, SymbolOrder::Descending);
    assignCanonicalCodes(codeLength);
    writeTableDescription(writer, description, literalLength.lengths, distance.lengths, codeLength);

    const SymbolWords codes(literalLength.lengths, literalLength.codes, distance.lengths,
                            distance.codes);
    SymbolWriter symbols(buffer.data(), writer);
    uint32_t pos = kBlockStart;
    for (uint32_t i = 0;; ++i) {
        const MatchRecord& m = parse.matches[i];
        const uint32_t literalsEnd = i < parse.matchCount ? m.position : end;
        while (pos < literalsEnd) {
            const uint32_t at = symbols.byteIndex();
            if (at >= kEncoderStopByte) return kStoredMark;
            static_assert(kMaxCodeLength == 16);
            // A literal code has at most 16 bits, so each of the next (stop - at + 1) / 2
            // literals starts below the stop byte: they need no test of their own.
            const uint32_t sliceEnd =
                pos + std::min(literalsEnd - pos, (kEncoderStopByte - at + 1) / 2);
            for (; pos + 2 <= sliceEnd; pos += 2)
                codes.literals(symbols, window[pos], window[pos + 1]);
            if (pos < sliceEnd) codes.literal(symbols, window[pos++]);
        }
        if (i == parse.matchCount) break;
        if (symbols.byteIndex() >= kEncoderStopByte) return kStoredMark;
        codes.match(symbols, m.lengthMinus2, m.distanceMinus1, m.lengthCode, m.distanceCode);
        pos += m.lengthMinus2 + 2u;
    }
    return symbols.finish();
}

namespace {

const SymbolWords& fixedCodeWords() {
    static const SymbolWords words(fixedLiteralLengthCode().lengths, fixedLiteralLengthCode().codes,
                                   fixedDistanceCode().lengths, fixedDistanceCode().codes);
    return words;
}

// Codes each decision of the SuperFast parse as it is made.
class FixedCodeEmitter {
public:
    FixedCodeEmitter(SymbolWriter& writer, const uint8_t* window)
        : writer_(writer), window_(window), words_(fixedCodeWords()) {}

    bool stop() const { return writer_.byteIndex() >= kEncoderStopByte; }
    void literal(uint32_t pos) { words_.literal(writer_, window_[pos]); }
    void match(uint32_t, Match m) {
        words_.matchInOneField(writer_, m.length - 2, m.distance - 1, fastLengthCode(m.length - 2),
                               fastDistanceCode(m.distance - 1));
    }

private:
    SymbolWriter& writer_;
    const uint8_t* window_;
    const SymbolWords& words_;
};

}  // namespace

// At the start of a cache line, as encodeBlock.
__attribute__((aligned(64))) uint32_t encodeSuperFastBlock(MatchFinder& finder, uint32_t end,
                                                           std::span<uint8_t> buffer) {
    SymbolWriter writer(buffer.data(), zeroedWriter(buffer));
    FixedCodeEmitter emit(writer, finder.window);
    finder.parsedTo = parseSingleCandidate(finder, end, /*matchLimit=*/false, emit);
    return finder.parsedTo < end ? kStoredMark : writer.finish();
}

}  // namespace codec
