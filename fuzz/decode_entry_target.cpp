// Fuzz target: decompressEntry on arbitrary entry data, optionally cut into
// two volumes, compared with the reference decoder. Any difference in
// verdict, bytes or check value, and any sanitizer report, is a finding.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "tests/codec/kit/decode_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<codec::CodecBuffers> buffers = codec_test::unpackingBuffers();
    if (!buffers) std::abort();
    fuzz::DecodeInput input;
    if (!fuzz::ParseDecodeInput(std::span(data, size), input)) return 0;
    std::vector<std::size_t> cuts;
    if (input.cut != 0) cuts.push_back(input.entry.size() * input.cut / 256);

    const codec_test::CodecRun run =
        codec_test::runDecoder(*buffers, input.entry, input.fileSize, input.fixedCodes, cuts);
    const std::string difference = codec_test::differenceFromReference(
        run, codec_test::referenceDecode(input.entry, input.fileSize, input.fixedCodes));
    if (!difference.empty()) {
        std::fprintf(stderr, "decoder and reference disagree: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
