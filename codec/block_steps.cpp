/*
 * Takes one block from source bytes to its finished form. The Chunk that placeChunk returns
 * carries the lengths and flags codeBlock and finishBlock work from, so the three run in that
 * order on the same chunk. The raw bytes must stay unchanged until finishBlock, which stores them
 * when coding saves nothing.
 */
#include "codec/block_steps.h"

#include <cstring>

#include "codec/block_encoder.h"

namespace codec {
namespace {

constexpr uint8_t kCr = 13, kLf = 10;

}  // namespace

ReadResult readFully(PackSource& source, std::span<uint8_t> buffer) {
    ReadResult total;
    while (total.count < buffer.size()) {
        const ReadResult part = source.read(buffer.subspan(total.count));
        // Bytes gathered by earlier reads are still reported, so a count above 0 can come with an
        // error.
        if (part.error != 0) return {total.count, part.error};
        if (part.count == 0) break;
        total.count += part.count;
    }
    return total;
}

namespace {

// Copies raw to out with every CR LF pair folded to CR.  Returns the folded
// length, or 0 when a CR without its LF inside the chunk forbids the folding.
uint32_t foldLineEnds(const uint8_t* raw, uint32_t count, uint8_t* out) {
    uint32_t from = 0, to = 0;
    while (from < count) {
        const void* cr = std::memchr(raw + from, kCr, count - from);
        const uint32_t upTo =
            cr ? static_cast<uint32_t>(static_cast<const uint8_t*>(cr) - raw) + 1 : count;
        std::memcpy(out + to, raw + from, upTo - from);
        to += upTo - from;
        from = upTo;
        if (!cr) break;
        // Expansion writes an LF after every CR, so one lone CR gives up the whole chunk. A CR as
        // the last byte counts as lone, even if the next chunk starts with its LF.
        if (from == count || raw[from] != kLf) return 0;
        ++from;  // the LF of the pair
    }
    return to;
}

bool hasHighByte(const uint8_t* bytes, uint32_t count) {
    uint64_t any = 0;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) any |= load64(bytes + i);
    for (; i < count; ++i) any |= bytes[i];
    // The mask tests the top bit of all eight bytes at once; the tail bytes were ORed into the
    // lowest one.
    return (any & 0x8080808080808080ull) != 0;
}

}  // namespace

Chunk placeChunk(const MethodParameters& method, const uint8_t* raw, uint32_t rawCount,
                 uint8_t* blockHalf) {
    Chunk chunk;
    chunk.rawCount = chunk.blockLength = rawCount;
    if (!method.chains) {
        if (raw != blockHalf) std::memcpy(blockHalf, raw, rawCount);
        return chunk;
    }
    // Here raw must lie apart from blockHalf: a fold that fails has already written there, and the
    // copy below starts again from raw.
    const uint32_t folded = foldLineEnds(raw, rawCount, blockHalf);
    // Also true for a non-empty chunk without any CR, whose fold is a plain copy.
    chunk.crOnly = folded != 0;
    if (chunk.crOnly) {
        chunk.blockLength = folded;
    } else {
        std::memcpy(blockHalf, raw, rawCount);
    }
    if (hasHighByte(raw, rawCount)) chunk.twoByteReach = kTwoByteReach;
    return chunk;
}

uint32_t codeBlock(MatchFinder& finder, BlockParse& parse, const MethodParameters& method,
                   const Chunk& chunk, BlockStart start, uint8_t* blockBuffer) {
    const bool firstBlock = start.kind == BlockStart::First;
    const uint32_t end = kBlockStart + chunk.blockLength;
    finder.window[kBlockStart - 1] = 0;
    const std::span<uint8_t> buffer{blockBuffer, kBlockBufferSize};
    if (method.chains) {
        finder.prepareChains(firstBlock, end);
        if (chunk.twoByteReach != 0) finder.prepareTwoByteSearch(end);
    } else if (start.kind == BlockStart::FromWindow) {
        finder.prepareHeadsFromWindow(start.previousParsedTo);
    } else {
        finder.prepareHeads(firstBlock);
    }
    if (method.fixedCode) return encodeSuperFastBlock(finder, end, buffer);
    parseBlock(finder, method, end, chunk.twoByteReach, parse);
    return encodeBlock(finder.window, end, parse, buffer);
}

uint32_t finishBlock(uint8_t* blockBuffer, uint32_t byteIndex, const Chunk& chunk,
                     const uint8_t* raw) {
    // With 1000 raw bytes folded to 980, index 979 stays coded and gives 980 bytes, while index
    // 980 stores all 1000 behind a header.
    if (keepsCoded(byteIndex, chunk)) {
        const uint8_t flags = kBlockCompressed | (chunk.crOnly ? kBlockCrOnly : 0);
        writeBlockHeader(blockBuffer, {flags, static_cast<uint16_t>(chunk.blockLength)});
        return byteIndex + 1;
    }
    // The stored form holds the unfolded bytes, so it must not carry kBlockCrOnly.
    writeBlockHeader(blockBuffer, {kBlockStored, static_cast<uint16_t>(chunk.rawCount)});
    std::memcpy(blockBuffer + kBlockHeaderSize, raw, chunk.rawCount);
    return chunk.rawCount + kBlockHeaderSize;
}

}  // namespace codec
