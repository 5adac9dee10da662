// Block-parallel packing of a run of files.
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
// The calling thread reads the files in order, one chunk at a time, and
// builds every block's window on the likely assumption that the block before
// stays coded (and that its parse reaches its end); the workers code the
// blocks as they come, and the calling thread writes them in order, after
// redoing (rarely) a block behind a stored folded chunk or a stopped parse with
// what is then known.  The bytes are those of the sequential framing, whatever
// the number of threads; progress and the abort poll still come once per
// block, in order.
//
// A fixed ring of blocks is in flight, so memory does not grow with the files,
// and the blocks of the next files are coded while the last ones of a file
// are, so the workers stay busy to the end of the run.  The single-candidate
// methods hand out runs of consecutive blocks, which a worker codes on from
// its own head table instead of making it from the window.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "codec/block_steps.h"

namespace codec {

class BlockPipeline {
public:
    BlockPipeline(const MethodParameters& method, unsigned threads);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    PackResult compressFile(PackSource& source, uint32_t sizeLimit, BlockSink& sink,
                            PackProgress& progress);
    void compressFiles(std::span<const PackJob> jobs, EntryDelivery& delivery);

    class Writer;  // where the blocks go: a file's sink, or a run's delivery

private:
    struct Worker;
    struct Slot;
    class Run;

    void startWorker();
    void work(Worker& worker);
    void code(Worker& worker, Slot& slot);
    void pack(std::span<const PackJob> jobs, Writer& writer);

    MethodParameters method_;
    unsigned threads_;
    unsigned runBlocks_;  // consecutive blocks handed to a worker at a time
    std::vector<std::unique_ptr<Worker>> workers_;  // up to threads_, started as needed
    std::unique_ptr<Worker> recoder_;               // the calling thread's, for blocks coded again
    std::vector<std::unique_ptr<Slot>> slots_;      // the ring, each made when first used
    std::vector<std::thread> running_;

    // Shared with the workers, under mutex_.
    std::mutex mutex_;
    std::condition_variable workReady_;  // a block to code, or the end
    std::condition_variable blockCoded_;
    uint64_t placed_ = 0;        // blocks of the run placed in slots so far
    uint64_t written_ = 0;       // blocks of the run written so far (the calling thread's)
    uint64_t firstPending_ = 0;  // no block below it waits for a worker
    unsigned waiting_ = 0;       // workers waiting for a block
    unsigned coding_ = 0;        // blocks being coded now
    // What the calling thread waits for: a block, or that none is being coded.
    uint64_t awaited_ = kAllCoded;
    static constexpr uint64_t kAllCoded = ~uint64_t{0};
    bool held_ = false;  // no block is handed out (the calling thread redoes windows)
    bool quit_ = false;
};

}  // namespace codec
