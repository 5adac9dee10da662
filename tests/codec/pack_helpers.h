// Packing into memory for the encoder tests.
#pragma once

#include <algorithm>
#include <cstdint>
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

}  // namespace packtest
