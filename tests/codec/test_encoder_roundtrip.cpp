// Every method packs a table of inputs that the decoder restores exactly, with
// the same check value; packing is deterministic and a packer carries nothing
// from one file to the next.
#include <gtest/gtest.h>

#include <string>

#include "tests/codec/kit/decode_check.h"
#include "tests/codec/kit/reference_decoder.h"
#include "tests/codec/pack_helpers.h"
#include "tests/codec/sample_data.h"

namespace {

using codec::CompressionMethod;

struct Input {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Sizes lie around the 32000-byte block: crLfOnly is 16000 pairs and so exactly 32000 bytes,
// exactly32001 goes one byte beyond, and matchLimit is twice the block.
std::vector<Input> inputTable() {
    std::vector<uint8_t> crLfOnly;
    for (int i = 0; i < 16000; ++i) crLfOnly.insert(crLfOnly.end(), {13, 10});
    return {
        {"empty", {}},
        {"oneByte", {0x41}},
        {"runs", sample::runs(50000, 1)},
        {"zeros", std::vector<uint8_t>(70000, 0)},
        {"random", sample::randomBytes(40000, 2)},
        {"text7bit", sample::text(45000, 3, sample::LineEnd::Lf, false)},
        {"textHighBytes", sample::text(45000, 4, sample::LineEnd::CrLf, true)},
        {"textCrLf", sample::text(70000, 5, sample::LineEnd::CrLf, false)},
        {"textLoneCr", sample::text(70000, 6, sample::LineEnd::CrLfWithLoneCr, false)},
        {"crLfPairsOnly", crLfOnly},
        {"exactly32000", sample::mixture(32000, 7)},
        {"exactly32001", sample::mixture(32001, 8)},
        {"beyondWindow", sample::mixture(150000, 9)},
        {"matchLimit", sample::shortMatches(64000, 10)},
    };
}

// Indexed by the method number, so the order must match the numbers that are cast to
// CompressionMethod below.
const char* const kMethodNames[] = {"SuperFast", "Fast", "LessMem", "Normal", "Max"};

class RoundTrip : public testing::TestWithParam<int> {};

TEST_P(RoundTrip, DecoderRestoresEveryInput) {
    const int method = GetParam();
    // One set of buffers serves all inputs of a method, so the decoder must not depend on finding
    // them fresh.
    const auto buffers = codec_test::unpackingBuffers();
    for (const Input& input : inputTable()) {
        SCOPED_TRACE(std::string(kMethodNames[method]) + " " + input.name);
        const packtest::Packed packed = packtest::pack(method, input.bytes);
        ASSERT_EQ(packed.result.status, codec::PackStatus::Done);
        EXPECT_EQ(packed.result.fileSize, input.bytes.size());
        // blocks includes the three header bytes of a block, flags and length, so packedBytes has
        // to count them too.
        EXPECT_EQ(packed.result.packedBytes, packed.blocks.size());
        // Of the five methods, 0 (SuperFast) is the one with fixed codes; the decoders are told
        // which kind to expect by an argument.
        EXPECT_EQ(packed.result.fixedCodes, method == 0);
        const codec_test::CodecRun run = codec_test::runDecoder(
            *buffers, packed.blocks, packed.result.fileSize, packed.result.fixedCodes);
        // Output and check value mean little after a failed decode, so a failure ends the test for
        // this method here.
        ASSERT_EQ(run.result.status, codec::DecodeStatus::Done);
        EXPECT_EQ(run.result.checkValue, packed.result.checkValue);
        EXPECT_TRUE(run.output == input.bytes);
        // A second decoder reads the same stream, so a mistake that packer and decoder share can
        // still show up as a difference.
        const codec_test::ReferenceResult slow = codec_test::referenceDecode(
            packed.blocks, packed.result.fileSize, packed.result.fixedCodes);
        EXPECT_EQ(codec_test::differenceFromReference(run, slow), "");
    }
}

TEST_P(RoundTrip, SamePackerGivesSameBytesForTheSameFile) {
    codec::FilePacker packer(static_cast<CompressionMethod>(GetParam()));
    const std::vector<uint8_t> file = sample::mixture(90000, 11);
    const std::vector<uint8_t> other = sample::text(70000, 12, sample::LineEnd::CrLf, true);
    const packtest::Packed first = packtest::pack(packer, file);
    // Packed for its effect on the packer, not for its result: state kept from this text could
    // change the bytes of the next file.
    packtest::pack(packer, other);
    const packtest::Packed again = packtest::pack(packer, file);
    const packtest::Packed fresh = packtest::pack(GetParam(), file);
    EXPECT_TRUE(first.blocks == again.blocks);
    EXPECT_TRUE(first.blocks == fresh.blocks);
}

INSTANTIATE_TEST_SUITE_P(Methods, RoundTrip, testing::Range(0, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // letters and digits but no spaces, and duplicates are refused.
                             return kMethodNames[info.param];
                         });

}  // namespace
