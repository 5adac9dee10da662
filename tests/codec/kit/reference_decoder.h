// Reference decoder: decodes an entry held in memory the plain way, one bit
// at a time down a code tree, with every rule of the format written out.
// It is slow and obviously right; the table-driven decoder is compared with
// it on every input the tests and the fuzzer produce.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace codec_test {

struct ReferenceResult {
    bool damaged = false;
    std::vector<uint8_t> output;  // the bytes produced up to the end or the damage
    uint32_t checkValue = 0;
};

ReferenceResult referenceDecode(std::span<const uint8_t> entryData, uint32_t fileSize,
                                bool fixedCodes);

}  // namespace codec_test
