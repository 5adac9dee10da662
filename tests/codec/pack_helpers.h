// Packing into memory for the encoder tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "codec/codec.h"
#include "codec/framing.h"

namespace packtest {

// Serves bytes in reads of at most `step` bytes; fails with `error` at `failAt`.
class MemorySource : public codec::PackSource {
public:
    explicit MemorySource(const std::vector<uint8_t>& bytes, uint32_t step = 0xFFFFFFFF)
        : bytes_(bytes), step_(step) {}
    codec::ReadResult read(std::span<uint8_t> buffer) override {
        if (failAt_ != kNever && at_ >= failAt_) return {0, error_};
        const size_t n = std::min({buffer.size(), bytes_.size() - at_, size_t{step_}});
        std::copy_n(bytes_.begin() + at_, n, buffer.begin());
        at_ += n;
        ++reads_;
        return {static_cast<uint32_t>(n), 0};
    }
    void failAt(size_t offset, int error) {
        failAt_ = offset;
        error_ = error;
    }
    size_t reads() const { return reads_; }

private:
    static constexpr size_t kNever = ~size_t{0};
    const std::vector<uint8_t>& bytes_;
    uint32_t step_;
    size_t at_ = 0;
    size_t reads_ = 0;
    size_t failAt_ = kNever;
    int error_ = 0;
};

class MemorySink : public codec::BlockSink {
public:
    int writeBlock(std::span<const uint8_t> block) override {
        if (error_ != 0) return error_;
        bytes.insert(bytes.end(), block.begin(), block.end());
        blockSizes.push_back(static_cast<uint32_t>(block.size()));
        return 0;
    }
    void failWith(int error) { error_ = error; }
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> blockSizes;

private:
    int error_ = 0;
};

class RecordingProgress : public codec::PackProgress {
public:
    void blockDone(uint32_t raw, uint32_t written) override { blocks.push_back({raw, written}); }
    bool abortRequested() override { return blocks.size() >= abortAfter; }
    struct Block {
        uint32_t raw, written;
    };
    std::vector<Block> blocks;
    size_t abortAfter = ~size_t{0};
};

struct Packed {
    codec::PackResult result;
    std::vector<uint8_t> blocks;
};

inline Packed pack(codec::FilePacker& packer, const std::vector<uint8_t>& file) {
    MemorySource source(file);
    MemorySink sink;
    RecordingProgress progress;
    Packed out;
    out.result = packer.compressFile(source, static_cast<uint32_t>(file.size()), sink, progress);
    out.blocks = std::move(sink.bytes);
    return out;
}

inline Packed pack(int method, const std::vector<uint8_t>& file) {
    codec::FilePacker packer(static_cast<codec::CompressionMethod>(method));
    return pack(packer, file);
}

// The entries of one run of compressFiles, in the order their ends came: each with its blocks
// joined and the raw bytes they were said to hold. The delivery says stop after stopAfter
// blocks or entries, or throws.
struct RunEntry {
    size_t job = 0;
    codec::PackResult result;
    std::vector<uint8_t> blocks;
    uint64_t rawBytes = 0;
};

class CollectedRun : public codec::EntryDelivery {
public:
    bool deliverBlock(size_t job, std::span<const uint8_t> block, uint32_t rawBytes) override {
        if (job != current_.job) blocksOfOneJob = false;
        current_.blocks.insert(current_.blocks.end(), block.begin(), block.end());
        current_.rawBytes += rawBytes;
        if (++blocks < stopAfterBlocks) return true;
        if (throwAtStop) throw std::runtime_error("the delivery failed");
        return false;
    }
    bool deliverEnd(size_t job, const codec::PackResult& result) override {
        if (job != current_.job) blocksOfOneJob = false;
        current_.result = result;
        entries.push_back(std::move(current_));
        current_ = RunEntry{};
        current_.job = job + 1;
        return entries.size() < stopAfterEntries;
    }
    std::vector<RunEntry> entries;
    size_t blocks = 0;
    bool blocksOfOneJob = true;  // every block came between its job's start and end
    size_t stopAfterBlocks = ~size_t{0};
    size_t stopAfterEntries = ~size_t{0};
    bool throwAtStop = false;  // at stopAfterBlocks, as a fatal end of the caller does

private:
    RunEntry current_;
};

// Packs every file in one run of `packer`.
inline void packRun(codec::FilePacker& packer, const std::vector<std::vector<uint8_t>>& files,
                    CollectedRun& run) {
    std::vector<std::unique_ptr<MemorySource>> sources;
    std::vector<codec::PackJob> jobs;
    for (const auto& file : files) {
        sources.push_back(std::make_unique<MemorySource>(file));
        jobs.push_back({sources.back().get(), static_cast<uint32_t>(file.size())});
    }
    packer.compressFiles(jobs, run);
}

}  // namespace packtest
