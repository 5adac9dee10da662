// Decoding of one compressed block into the block half of the window.
//
// The block's bit stream is read through a 64-bit bit buffer and decoded
// with the lookup tables of decode_tables.h. A fast loop runs while the input
// has room for two bulk refills and the output for two literals and a word
// copy, so its body needs no bounds checks beyond one test per match; a fully
// checked loop finishes the block. Damaged data of any kind ends the block as
// damage: the decoder never reads past the bytes it was given nor writes
// outside the window.
#pragma once

#include <cstdint>
#include <span>

#include "codec/block_format.h"
#include "codec/decode_tables.h"

namespace codec {

struct BlockDecodeResult {
    enum Status : uint8_t {
        Decoded,    // `size` bytes from the first header byte make the block
        Damaged,    // the data cannot be a block
        Truncated,  // the block may go on past the input: decode again with more
    };
    Status status;
    uint32_t size = 0;
};

// Decodes the compressed block whose header starts `input` (which holds only
// bytes actually read) to window offsets 32003 .. 32003 + length - 1; a final
// match may complete a few bytes further, as the encoder's window had them.
// Reads the table description into `tables` first, unless fixedCodes: the
// fixed code's tables are built once for the process and `tables` is left
// alone. `length` is 1 to 32000. Only the block half and what lies
// behind it is written, so a truncated block can be decoded again.
BlockDecodeResult decodeBlock(std::span<const uint8_t> input, uint32_t length, bool fixedCodes,
                              DecodeTables& tables, std::span<uint8_t, kWindowSize> window);

}  // namespace codec
