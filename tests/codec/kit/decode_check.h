// Runs the codec's decoder on an entry held in memory and compares it with
// the reference decoder: same verdict, same bytes, same check value.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "tests/codec/kit/reference_decoder.h"

namespace codec_test {

// Buffers set up for unpacking, charged to the memory budget.
std::unique_ptr<codec::CodecBuffers> unpackingBuffers();

struct CodecRun {
    codec::DecodeResult result;
    std::vector<uint8_t> output;
};

// Decodes with the data cut into volumes before each offset of `cuts`.
CodecRun runDecoder(codec::CodecBuffers& buffers, std::span<const uint8_t> entry, uint32_t fileSize,
                    bool fixedCodes, std::vector<std::size_t> cuts = {});

// Empty when the run agrees with the reference, else what differs.
std::string differenceFromReference(const CodecRun& run, const ReferenceResult& reference);

}  // namespace codec_test
