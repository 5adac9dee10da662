/*
 * Decodes an entry block by block into a window whose front holds the previous block's bytes, and
 * stops at the first damage. For a coded block the sent code lengths become trees, the symbols are
 * decoded into the window, and the finished block is expanded and appended. Output and check value
 * change after a block has passed its tests, so a damaged block adds nothing to either.
 */
#include "tests/codec/kit/reference_decoder.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "codec/bit_reader.h"
#include "codec/block_format.h"

namespace codec_test {

namespace {

using namespace codec;

// A decoding tree: for each node the child reached by a 0 and by a 1 bit;
// an entry is empty, another node, or a leaf holding a symbol.
class DecodeTree {
public:
    // Fails when the lengths do not form a code of at most 16 bits.
    bool build(std::span<const uint8_t> lengths) {
        uint64_t used = 0;  // code space used, in units of 2^-16
        for (uint8_t length : lengths) {
            if (length > kMaxCodeLength) return false;
            if (length != 0) used += uint64_t{1} << (kMaxCodeLength - length);
        }
        // Codes may leave space unused but not overlap: lengths 1, 2, 2 use 32768 + 16384 + 16384
        // = 65536 and just fit, and one more code is refused. A table of zeros passes and gives a
        // tree in which every decode fails.
        if (used > (uint64_t{1} << kMaxCodeLength)) return false;
        std::vector<uint16_t> codes(lengths.size());
        assignCanonicalCodes(lengths, codes);
        nodes_.assign(1, Node{});
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] == 0) continue;
            std::size_t node = 0;
            for (unsigned bit = 0; bit < lengths[symbol]; ++bit) {
                // The codes come with their first sent bit in bit 0, so the walk from the root
                // goes up from the lowest bit.
                const unsigned branch = (codes[symbol] >> bit) & 1;
                if (bit + 1 == lengths[symbol]) {
                    nodes_[node].child[branch] = kLeaf + static_cast<int32_t>(symbol);
                    break;
                }
                if (nodes_[node].child[branch] == kEmpty) {
                    nodes_[node].child[branch] = static_cast<int32_t>(nodes_.size());
                    nodes_.push_back(Node{});
                }
                node = static_cast<std::size_t>(nodes_[node].child[branch]);
            }
        }
        return true;
    }

    // The next symbol, or nothing when the bits lead nowhere.
    std::optional<unsigned> decode(BitReader& reader) const {
        int32_t entry = 0;
        do {
            entry = nodes_[static_cast<std::size_t>(entry)].child[reader.getBit()];
            // kEmpty is below kLeaf too, so this test has to come before the loop condition, or an
            // empty branch would be used as a node index.
            if (entry == kEmpty) return std::nullopt;
        } while (entry < kLeaf);
        return static_cast<unsigned>(entry - kLeaf);
    }

private:
    static constexpr int32_t kEmpty = -1;
    // Above any node index: 288 codes of 16 bits add far fewer than 2^20 nodes.
    static constexpr int32_t kLeaf = 1 << 20;
    struct Node {
        int32_t child[2] = {kEmpty, kEmpty};
    };
    std::vector<Node> nodes_;
};

struct BlockTrees {
    DecodeTree literalLength;
    DecodeTree distance;
};

// Reads one sent table: count, base, then one code length symbol each.
bool readTable(BitReader& reader, const DecodeTree& codeLengthTree, unsigned countBits,
               std::span<uint8_t> lengths) {
    const unsigned count = reader.getBits(countBits);
    if (count > lengths.size()) return false;
    if (count == 0) return true;
    const unsigned base = reader.getBits(4);
    for (unsigned i = 0; i < count; ++i) {
        const auto symbol = codeLengthTree.decode(reader);
        if (!symbol) return false;
        // 0 stays an unused symbol; any other value is offset by the base, so base 6 and symbol 2
        // give length 8. A sum above 16 is left for DecodeTree::build to refuse.
        lengths[i] = static_cast<uint8_t>(*symbol == 0 ? 0 : *symbol + base);
    }
    return true;
}

bool readDescription(BitReader& reader, BlockTrees& trees) {
    std::vector<uint8_t> codeLengthLengths(kCodeLengthSymbols);
    const unsigned highest = reader.getBits(4);
    for (unsigned i = 0; i <= highest; ++i)
        codeLengthLengths[i] = static_cast<uint8_t>(reader.getBits(4));
    DecodeTree codeLengthTree;
    if (!codeLengthTree.build(codeLengthLengths)) return false;
    std::vector<uint8_t> distance(kDistanceCodeCount), literalLength(kLiteralLengthSymbols);
    // The tables must be read in this order, since each starts where the last one ended. The
    // length codes are sent before the literals but stand after them in the shared array.
    return readTable(reader, codeLengthTree, 6, distance) &&
           readTable(reader, codeLengthTree, 6, std::span(literalLength).subspan(kLiteralCount)) &&
           readTable(reader, codeLengthTree, 9, std::span(literalLength).first(kLiteralCount)) &&
           trees.distance.build(distance) && trees.literalLength.build(literalLength);
}

// Decodes the symbols of one block into window offsets 32003 upward.
bool decodeSymbols(BitReader& reader, const BlockTrees& trees, std::vector<uint8_t>& window,
                   uint32_t length) {
    uint32_t out = kBlockStart;
    // The last match may run past the block's length; the caller takes length bytes, and the
    // window bound below limits the rest.
    while (out < kBlockStart + length) {
        const auto symbol = trees.literalLength.decode(reader);
        if (!symbol) return false;
        if (*symbol < kLiteralCount) {
            window[out++] = static_cast<uint8_t>(*symbol);
            continue;
        }
        const ExtraBitsCode& lengthCode = kLengthCodes[*symbol - kLiteralCount];
        const uint32_t matchLength = lengthCode.base + reader.getBits(lengthCode.extraBits) + 2;
        const auto distanceSymbol = trees.distance.decode(reader);
        if (!distanceSymbol) return false;
        const ExtraBitsCode& distanceCode = kDistanceCodes[*distanceSymbol];
        const uint32_t distance = distanceCode.base + reader.getBits(distanceCode.extraBits) + 1;
        if (distance > out || matchLength > kWindowSize - out) return false;
        // Copied byte by byte because the source may overlap the target: distance 1 and length 5
        // repeat the last byte five times.
        for (uint32_t i = 0; i < matchLength; ++i, ++out) window[out] = window[out - distance];
    }
    return true;
}

}  // namespace

ReferenceResult referenceDecode(std::span<const uint8_t> entryData, uint32_t fileSize,
                                bool fixedCodes) {
    ReferenceResult result;
    std::vector<uint8_t> window(kWindowSize);
    BlockTrees fixedTrees;
    fixedTrees.literalLength.build(fixedLiteralLengthCode().lengths);
    fixedTrees.distance.build(fixedDistanceCode().lengths);
    std::size_t position = 0;
    auto damaged = [&] {
        result.damaged = true;
        return result;
    };

    while (result.output.size() < fileSize) {
        // The decoder holds at most this many bytes of the entry at a time.
        const auto data = entryData.subspan(
            position, std::min<std::size_t>(kBlockBufferData, entryData.size() - position));
        if (data.size() < kBlockHeaderSize) return damaged();
        const uint8_t flags = data[0];
        const uint32_t length = data[1] | (data[2] << 8);
        if (length == 0 || length > kMaxBlockLength) return damaged();

        std::memcpy(window.data(), window.data() + kBlockStart, kHistorySize);
        // Matches can reach this byte, so it must be 0 in every block, as in the packer's window.
        window[kBlockStart - 1] = 0;
        if (flags == kBlockStored) {
            if (kBlockHeaderSize + length > data.size()) return damaged();
            std::copy_n(data.begin() + kBlockHeaderSize, length, window.begin() + kBlockStart);
            position += kBlockHeaderSize + length;
        } else {
            BitReader reader(data);
            BlockTrees dynamicTrees;
            if (!fixedCodes && !readDescription(reader, dynamicTrees)) return damaged();
            if (!decodeSymbols(reader, fixedCodes ? fixedTrees : dynamicTrees, window, length))
                return damaged();
            // The block includes the byte that holds the next free bit: with byteIndex 40 it takes
            // 41 bytes, even when byte 40 holds no bits of it.
            if (reader.overrun() || reader.byteIndex() >= data.size()) return damaged();
            position += reader.byteIndex() + 1;
        }

        std::vector<uint8_t> output;
        for (uint32_t i = 0; i < length; ++i) {
            output.push_back(window[kBlockStart + i]);
            if ((flags & kBlockCrOnly) && window[kBlockStart + i] == 13) output.push_back(10);
        }
        if (output.size() > kMaxBlockLength || output.size() > fileSize - result.output.size())
            return damaged();
        // The lanes restart with each block: the byte at index 5 of a block goes to bits 8 to 15.
        for (std::size_t i = 0; i < output.size(); ++i)
            result.checkValue ^= uint32_t{output[i]} << (8 * (i % 4));
        result.output.insert(result.output.end(), output.begin(), output.end());
    }
    return result;
}

}  // namespace codec_test
