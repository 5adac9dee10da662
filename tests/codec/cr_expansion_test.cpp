// The CR expansion of CR-only blocks, each way of it on the same cases: CRs
// at the edges of the 16- and 32-byte halves of a chunk, runs of CRs longer
// than a chunk, CRs among a block's last bytes (which chunks do not reach),
// and a block of nearly only CRs, whose output comes nearest to the input.
#include "codec/cr_expansion.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "codec/block_format.h"

namespace {

using codec::CrExpansion;
using Bytes = std::vector<uint8_t>;

struct Case {
    uint32_t length;
    std::function<bool(uint32_t)> isCr;
};

bool atHalfEdges(uint32_t at) { return at % 16 == 0 || at % 16 == 15; }

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {1, atHalfEdges},
        {64, atHalfEdges},
        {97, [](uint32_t at) { return at == 96 || at == 63 || at == 64; }},
        {193, [](uint32_t at) { return at == 192 || at == 127 || at == 128 || at == 65; }},
        {1000, [](uint32_t at) { return atHalfEdges(at) || (at >= 200 && at < 240); }},
        {1000, [](uint32_t at) { return at >= 300 && at < 450; }},
        {28000, atHalfEdges},
        {31999, [](uint32_t at) { return at == 31998; }},
        {16000, [](uint32_t at) { return at < 15950 || at % 3 == 0; }},
        {700, [](uint32_t) { return false; }},
    };
    return all;
}

TEST(CrExpansion, EveryWayWritesAnLfAfterEveryCr) {
    for (const CrExpansion way : {CrExpansion::ByRuns, CrExpansion::Sse2, CrExpansion::Avx2}) {
        if (!codec::crExpansionAvailable(way)) continue;
        for (const Case& blockCase : cases()) {
            SCOPED_TRACE(testing::Message()
                         << "way " << static_cast<int>(way) << ", length " << blockCase.length);
            // As the decoder lays it out: the block half read, the history half written.
            Bytes window(codec::kWindowSize, 0xEE);
            Bytes expanded;
            for (uint32_t at = 0; at < blockCase.length; ++at) {
                const uint8_t byte = blockCase.isCr(at) ? 13 : static_cast<uint8_t>('a' + at % 26);
                window[codec::kBlockStart + at] = byte;
                expanded.push_back(byte);
                if (byte == 13) expanded.push_back(10);
            }
            const uint8_t* const from = window.data() + codec::kBlockStart;
            const uint8_t* const end =
                codec::expandCrsWith(way, from, from + blockCase.length, window.data());
            EXPECT_EQ(Bytes(window.cbegin(), window.cbegin() + (end - window.data())), expanded);
        }
    }
}

}  // namespace
