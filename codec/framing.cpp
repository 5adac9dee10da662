/*
 * Codes source files into sequences of blocks, either in a loop on the calling thread or by
 * handing the call to a BlockPipeline. The loop reads a chunk, folds its raw bytes into the check
 * value, codes it in the window, writes the block, reports it and polls for an abort. Window and
 * match finder state pass from block to block, so a file's blocks must be coded in order. For a
 * run of files an adapter turns the loop's write and progress calls into deliveries.
 */
#include "codec/framing.h"

#include <algorithm>
#include <cstring>

#include "codec/block_format.h"
#include "codec/block_pipeline.h"
#include "codec/block_steps.h"
#include "codec/codec.h"
#include "codec/match_finder.h"
#include "codec/parse.h"

namespace codec {

struct FilePacker::Buffers {
    MatchFinder finder;
    BlockParse parse;
    uint8_t readArea[kMaxBlockLength];
    uint8_t blockBuffer[kBlockBufferSize];
};

namespace {

// The blocks of the sequential packer handed on to an EntryDelivery; a delivery that says
// stop aborts the file.
class DeliveredBlocks : public BlockSink, public PackProgress {
public:
    DeliveredBlocks(EntryDelivery& delivery, std::size_t job) : delivery_(delivery), job_(job) {}
    int writeBlock(std::span<const uint8_t> block) override {
        // Only the span is kept, not the bytes: it points into the packer's blockBuffer, which is
        // not refilled until blockDone has delivered it.
        block_ = block;
        return 0;
    }
    void blockDone(uint32_t rawBytes, uint32_t) override {
        going_ = delivery_.deliverBlock(job_, block_, rawBytes);
    }
    bool abortRequested() override { return !going_; }

private:
    EntryDelivery& delivery_;
    std::size_t job_;
    std::span<const uint8_t> block_;
    bool going_ = true;
};

}  // namespace

// A packer with a pipeline codes in the pipeline's buffers only.
FilePacker::FilePacker(CompressionMethod method, unsigned blockThreads) : method_(method) {
    if (blockThreads > 1) {
        pipeline_ = std::make_unique<BlockPipeline>(kMethodParameters[static_cast<uint8_t>(method)],
                                                    blockThreads);
    } else {
        buffers_ = std::make_unique_for_overwrite<Buffers>();
    }
}
// Defined here because unique_ptr can delete Buffers and BlockPipeline only where both types are
// complete.
FilePacker::~FilePacker() = default;

void FilePacker::compressFiles(std::span<const PackJob> jobs, EntryDelivery& delivery) {
    if (pipeline_) return pipeline_->compressFiles(jobs, delivery);
    for (std::size_t job = 0; job < jobs.size(); ++job) {
        DeliveredBlocks blocks(delivery, job);
        const PackResult result =
            compressFile(*jobs[job].source, jobs[job].sizeLimit, blocks, blocks);
        // An aborted job gets no end call; a failed read is reported, and the next job still runs
        // if deliverEnd returns true.
        if (result.status == PackStatus::Aborted || !delivery.deliverEnd(job, result)) return;
    }
}

PackResult FilePacker::compressFile(PackSource& source, uint32_t sizeLimit, BlockSink& sink,
                                    PackProgress& progress) {
    if (pipeline_) return pipeline_->compressFile(source, sizeLimit, sink, progress);
    const MethodParameters& method = kMethodParameters[static_cast<uint8_t>(method_)];
    MatchFinder& finder = buffers_->finder;
    uint8_t* const window = finder.window;
    uint8_t* const blockBuffer = buffers_->blockBuffer;
    uint8_t* const blockHalf = window + kBlockStart;

    PackResult result;
    result.fixedCodes = method.fixedCode;
    CheckValue checkValue;
    finder.resetForFile();
    bool firstBlock = true;
    // With a limit of 70000 and full reads the chunks are 32000, 32000 and 6000 bytes.
    while (result.fileSize < sizeLimit) {
        // This must precede the read, which may overwrite the block half; a first block has the
        // zeroed window as its history.
        if (!firstBlock) std::memcpy(window, blockHalf, kHistorySize);

        // The chunk: the text methods read aside and fold line ends into the window.
        const uint32_t want = std::min(kMaxBlockLength, sizeLimit - result.fileSize);
        uint8_t* const raw = method.chains ? buffers_->readArea : blockHalf;
        const ReadResult read = readFully(source, {raw, want});
        // Bytes read before the error are dropped, so fileSize and checkValue cover the finished
        // blocks only.
        if (read.error != 0) {
            result.status = PackStatus::ReadFailed;
            result.error = read.error;
            return result;
        }
        // A source that ends before sizeLimit still gives Done, with fileSize at what was packed;
        // an empty one yields no block.
        if (read.count == 0) break;
        checkValue.fold({raw, read.count});
        result.checkValue = checkValue.value();
        const Chunk chunk = placeChunk(method, raw, read.count, blockHalf);

        const uint32_t byteIndex =
            codeBlock(finder, buffers_->parse, method, chunk,
                      {firstBlock ? BlockStart::First : BlockStart::Carried}, blockBuffer);
        const uint32_t blockSize = finishBlock(blockBuffer, byteIndex, chunk, raw);
        // A stored block leaves its raw bytes in the decoder's window; so must it here.
        if (!keepsCoded(byteIndex, chunk) && chunk.crOnly)
            std::memcpy(blockHalf, raw, chunk.rawCount);

        const int writeError = sink.writeBlock({blockBuffer, blockSize});
        if (writeError != 0) {
            result.status = PackStatus::WriteFailed;
            result.error = writeError;
            return result;
        }
        result.fileSize += chunk.rawCount;
        result.packedBytes += blockSize;
        progress.blockDone(chunk.rawCount, blockSize);
        // The totals already include the block just written, and an abort on the last block still
        // returns Aborted.
        if (progress.abortRequested()) {
            result.status = PackStatus::Aborted;
            return result;
        }
        firstBlock = false;
    }
    return result;
}

}  // namespace codec
