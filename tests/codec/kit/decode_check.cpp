/*
 * Sets up decoder buffers, runs the codec over one entry with a source and a sink in memory, and
 * turns a disagreement with the reference into a message. A caller gets the buffers first, passes
 * them to a run, then hands that run and the reference's result for the same entry to the
 * comparison. The first mismatch found ends the comparison.
 */
#include "tests/codec/kit/decode_check.h"

#include "tests/codec/kit/memory_io.h"

namespace codec_test {

std::unique_ptr<codec::CodecBuffers> unpackingBuffers() {
    auto buffers = std::make_unique<codec::CodecBuffers>();
    if (codec::codecSetUp(*buffers, codec::Direction::Unpack, codec::CompressionMethod::Normal) !=
        codec::CodecOk)
        return nullptr;
    return buffers;
}

CodecRun runDecoder(codec::CodecBuffers& buffers, std::span<const uint8_t> entry, uint32_t fileSize,
                    bool fixedCodes, std::vector<std::size_t> cuts) {
    MemorySource source(entry, std::move(cuts));
    VectorSink sink;
    codec::EntryProgress progress;
    CodecRun run;
    run.result = codec::decompressEntry(buffers, fileSize, fixedCodes, source, &sink, progress);
    run.output = std::move(sink.bytes);
    return run;
}

std::string differenceFromReference(const CodecRun& run, const ReferenceResult& reference) {
    const bool damaged = run.result.status == codec::DecodeStatus::Damaged;
    if (run.result.status != codec::DecodeStatus::Done && !damaged)
        return "decoder ended with status " + std::to_string(static_cast<int>(run.result.status));
    if (damaged != reference.damaged)
        return damaged ? "decoder reports damage, the reference does not"
                       : "the reference reports damage, the decoder does not";
    // Bytes count after damage too: both decoders must have delivered the same output before they
    // gave up.
    if (run.output != reference.output)
        return "outputs differ (" + std::to_string(run.output.size()) + " and " +
               std::to_string(reference.output.size()) + " bytes)";
    // For a damaged entry the verdict and the bytes decide, and the check value is left out.
    if (!damaged && run.result.checkValue != reference.checkValue) return "check values differ";
    return "";
}

}  // namespace codec_test
