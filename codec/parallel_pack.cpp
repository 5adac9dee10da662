#include "codec/parallel_pack.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace codec {
namespace {

class BlockCollector : public BlockSink, public PackProgress {
public:
    explicit BlockCollector(std::vector<std::vector<uint8_t>>& blocks) : blocks_(blocks) {}
    int writeBlock(std::span<const uint8_t> block) override {
        blocks_.emplace_back(block.begin(), block.end());
        return 0;
    }
    void blockDone(uint32_t, uint32_t) override {}
    bool abortRequested() override { return false; }

private:
    std::vector<std::vector<uint8_t>>& blocks_;
};

PackedEntry packOne(FilePacker& packer, const PackJob& job) {
    PackedEntry entry;
    BlockCollector collector(entry.blocks);
    entry.result = packer.compressFile(*job.source, job.sizeLimit, collector, collector);
    return entry;
}

// Jobs handed out to workers and results waiting for delivery, in job order.
class WorkQueue {
public:
    WorkQueue(std::size_t jobs, std::size_t aheadLimit) : results_(jobs), aheadLimit_(aheadLimit) {}

    // The next job for a worker, or none when all are taken or the work stopped.
    std::optional<std::size_t> take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return stopped_ || next_ >= results_.size() || next_ < delivered_ + aheadLimit_;
        });
        if (stopped_ || next_ >= results_.size()) return std::nullopt;
        return next_++;
    }

    void finish(std::size_t job, PackedEntry entry) {
        std::lock_guard lock(mutex_);
        results_[job] = std::move(entry);
        changed_.notify_all();
    }

    // Waits for the next result in order; none when everything was delivered.
    std::optional<PackedEntry> nextInOrder() {
        std::unique_lock lock(mutex_);
        if (delivered_ >= results_.size()) return std::nullopt;
        changed_.wait(lock, [&] { return results_[delivered_].has_value(); });
        PackedEntry entry = std::move(*results_[delivered_]);
        results_[delivered_].reset();
        ++delivered_;
        changed_.notify_all();
        return entry;
    }

    std::size_t delivered() const { return delivered_; }

    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<PackedEntry>> results_;
    std::size_t aheadLimit_;
    std::size_t next_ = 0;       // next job to hand out
    std::size_t delivered_ = 0;  // jobs delivered so far
    bool stopped_ = false;
};

}  // namespace

void packFiles(CompressionMethod method, std::span<const PackJob> jobs, unsigned threads,
               const DeliverEntry& deliver) {
    if (threads <= 1 || jobs.size() <= 1) {
        FilePacker packer(method);
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (!deliver(i, packOne(packer, jobs[i]))) return;
        return;
    }

    WorkQueue queue(jobs.size(), 2 * std::size_t{threads});
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            FilePacker packer(method);
            while (const std::optional<std::size_t> job = queue.take())
                queue.finish(*job, packOne(packer, jobs[*job]));
        });
    }
    while (std::optional<PackedEntry> entry = queue.nextInOrder()) {
        if (!deliver(queue.delivered() - 1, *entry)) break;
    }
    queue.stop();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace codec
