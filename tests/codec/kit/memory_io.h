// The decoder's seam served from memory: an entry source that can split the
// data into volumes and fail reads on request, an output sink that can run
// out of room, and a progress that counts blocks and can ask for an abort.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/codec.h"

namespace codec_test {

class MemorySource : public codec::EntrySource {
public:
    // The data as one volume, or cut into volumes before each offset of `cuts`.
    explicit MemorySource(std::span<const uint8_t> data, std::vector<std::size_t> cuts = {});

    // The next `count` reads fail with `error` after taking some bytes.
    void failReads(int count, int error) {
        failuresLeft_ = count;
        failError_ = error;
    }

    int read(std::span<uint8_t> buffer, uint32_t& count) override;
    int rewindForRetry() override;
    codec::VolumeChange nextVolumeForReading() override;

    int readCalls() const { return readCalls_; }
    int volumeChanges() const { return volumeChanges_; }

private:
    std::size_t volumeEnd() const;

    std::span<const uint8_t> data_;
    std::vector<std::size_t> cuts_;
    std::size_t volume_ = 0;
    std::size_t position_ = 0;
    std::size_t readStart_ = 0;
    int failuresLeft_ = 0;
    int failError_ = 0;
    int readCalls_ = 0;
    int volumeChanges_ = 0;
};

class VectorSink : public codec::OutputSink {
public:
    explicit VectorSink(std::size_t room = SIZE_MAX, int error = 0) : room_(room), error_(error) {}
    int write(std::span<const uint8_t> bytes, uint32_t& written) override;
    std::vector<uint8_t> bytes;

private:
    std::size_t room_;
    int error_;
};

class CountingProgress : public codec::EntryProgress {
public:
    explicit CountingProgress(int abortAfterBlocks = -1) : abortAfter_(abortAfterBlocks) {}
    void blockDone(uint32_t bytes) override {
        ++blocks;
        this->bytes += bytes;
    }
    bool abortRequested() override { return blocks == abortAfter_; }
    int blocks = 0;
    uint64_t bytes = 0;

private:
    int abortAfter_;
};

}  // namespace codec_test
