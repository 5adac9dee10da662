// Block-parallel packing of one file.
//
// The chain methods (Normal, Max) clear their head table before every block
// and rebuild the chains from the start of the history half, so a block's
// parse depends on nothing but the 64006 window bytes.  Those follow from the
// input alone: each block half is the previous one overlaid with the block's
// (folded) data, except that a folded chunk that ends up stored puts its raw
// bytes there instead.  The single-candidate methods (SuperFast, Fast,
// LessMem) carry their head table over, but what it carries follows from the
// window and from where the previous block's parse ended: its end, unless
// SuperFast stopped it short to store it.
//
// The pipeline reads a batch of chunks, builds every block's window on the
// likely assumption that it stays coded (and that every parse reaches its
// block's end), codes the blocks on all workers, then redoes the blocks behind
// a stored folded chunk or a stopped parse (rare) with what is then known,
// and writes the blocks in order.  The bytes are those of the sequential
// framing, whatever the number of threads; progress and the abort poll still
// come once per block, in order.
//
// With a ThreadBudget the pipeline codes each batch on as many threads as the
// budget lends it then (its own thread and up to threads - 1 helpers), so that
// cores that fall idle while other files are packed help with this one; its
// workers and slots grow with what it is lent.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "codec/block_steps.h"

namespace codec {

// Cores that packing threads lend each other: a thread that runs out of files
// gives its core, a pipeline borrows cores for one batch at a time.
class ThreadBudget {
public:
    // Up to `wanted` cores (none when none are free).
    unsigned borrow(unsigned wanted);
    void give(unsigned cores);

private:
    std::atomic<unsigned> free_{0};
};

class BlockPipeline {
public:
    BlockPipeline(const MethodParameters& method, unsigned threads, ThreadBudget* budget = nullptr);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    PackResult compressFile(PackSource& source, uint32_t sizeLimit, BlockSink& sink,
                            PackProgress& progress);

private:
    struct Worker;
    struct Slot;

    const uint8_t* historyOf(std::size_t slot) const;
    void codeSlots(std::size_t first, std::size_t count, uint64_t firstBlockNumber,
                   unsigned threads);
    unsigned takeThreads(uint32_t bytesLeft);  // for one batch: workers and slots to match
    void releaseThreads();

    MethodParameters method_;
    unsigned threads_;
    ThreadBudget* budget_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<uint8_t> carried_;  // block half image before the batch
    uint32_t carriedParsedTo_ = 0;  // where the parse of the block before the batch ended
};

}  // namespace codec
