#include "codec/parallel_pack.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "codec/block_pipeline.h"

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
    WorkQueue(std::span<const PackJob> jobs, std::size_t aheadLimit)
        : jobs_(jobs), taken_(jobs.size(), false), results_(jobs.size()), aheadLimit_(aheadLimit) {}

    // The next job for a worker: the largest not taken among the aheadLimit jobs from the
    // next one to be delivered on (the first of equal ones); none when all are taken or the
    // work stopped. The next one to be delivered is always among them.
    std::optional<std::size_t> take() {
        std::unique_lock lock(mutex_);
        std::optional<std::size_t> largest;
        changed_.wait(lock, [&] {
            largest = largestTakeable();
            return stopped_ || untaken_ == 0 || largest;
        });
        if (stopped_ || untaken_ == 0) return std::nullopt;
        taken_[*largest] = true;
        --untaken_;
        return largest;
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
    std::optional<std::size_t> largestTakeable() const {
        std::optional<std::size_t> largest;
        const std::size_t end = std::min(jobs_.size(), delivered_ + aheadLimit_);
        for (std::size_t job = delivered_; job < end; ++job)
            if (!taken_[job] && (!largest || jobs_[job].sizeLimit > jobs_[*largest].sizeLimit))
                largest = job;
        return largest;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::span<const PackJob> jobs_;
    std::vector<bool> taken_;
    std::size_t untaken_ = taken_.size();
    std::vector<std::optional<PackedEntry>> results_;
    std::size_t aheadLimit_;
    std::size_t delivered_ = 0;  // jobs delivered so far
    bool stopped_ = false;
};

}  // namespace

void packFiles(CompressionMethod method, std::span<const PackJob> jobs, unsigned threads,
               const DeliverEntry& deliver) {
    if (threads <= 1 || jobs.size() <= 1) {
        FilePacker packer(method, threads);  // one file: its blocks on all threads
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (!deliver(i, packOne(packer, jobs[i]))) return;
        return;
    }

    WorkQueue queue(jobs, 2 * std::size_t{threads});
    ThreadBudget idle;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            FilePacker packer(method, threads, &idle);
            while (const std::optional<std::size_t> job = queue.take())
                queue.finish(*job, packOne(packer, jobs[*job]));
            idle.give(1);
        });
    }
    while (std::optional<PackedEntry> entry = queue.nextInOrder()) {
        if (!deliver(queue.delivered() - 1, *entry)) break;
    }
    queue.stop();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace codec
