// The steps of packing one block, shared by the sequential framing and the
// block-parallel one: read a chunk, place it in the block half (folding line
// ends for the text methods), code it, and give it its header or its stored
// form.
#pragma once

#include <cstdint>
#include <span>

#include "codec/framing.h"
#include "codec/match_finder.h"
#include "codec/parse.h"

namespace codec {

// One chunk: its raw size and what went into the block half.
struct Chunk {
    uint32_t rawCount = 0;
    uint32_t blockLength = 0;   // bytes in the block half (after folding)
    bool crOnly = false;        // CR LF pairs were folded
    uint32_t twoByteReach = 0;  // two-byte scan count of the block
};

// Reads until buffer is full or the source ends; a short read alone is no end.
ReadResult readFully(PackSource& source, std::span<uint8_t> buffer);

// Puts the raw chunk into blockHalf: folded for the chain methods when no lone
// CR forbids it, else unchanged (raw may already be blockHalf).
Chunk placeChunk(const MethodParameters& method, const uint8_t* raw, uint32_t rawCount,
                 uint8_t* blockHalf);

// How a block's search structures start: empty in a file's first block; in a
// later one from the finder's own state after the block before (the sequential
// framing), or made from the window (a pipeline worker that coded some other
// block before: the chain methods rebuild their chains for every block anyway,
// the single-candidate methods make the head table the previous block's parse
// left when it ended at previousParsedTo).
struct BlockStart {
    enum Kind : uint8_t { First, Carried, FromWindow };
    Kind kind = First;
    uint32_t previousParsedTo = 0;
};

// Prepares the search structures and codes the block that stands in the
// finder's window into blockBuffer; returns the writer's byte index (and
// leaves finder.parsedTo for a single-candidate method).
uint32_t codeBlock(MatchFinder& finder, BlockParse& parse, const MethodParameters& method,
                   const Chunk& chunk, BlockStart start, uint8_t* blockBuffer);

// Whether a block with this byte index stays coded.
inline bool keepsCoded(uint32_t byteIndex, const Chunk& chunk) {
    return byteIndex < chunk.blockLength;
}

// Writes the header, or the stored form with the raw bytes; returns the size.
uint32_t finishBlock(uint8_t* blockBuffer, uint32_t byteIndex, const Chunk& chunk,
                     const uint8_t* raw);

}  // namespace codec
