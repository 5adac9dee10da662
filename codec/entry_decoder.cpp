// decompressEntry: the block loop of one entry (input refill, window step,
// stored or coded block, CR expansion, output and check value).
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "codec/block_decoder.h"
#include "codec/codec.h"
#include "codec/cr_expansion.h"

namespace codec {

namespace {

// The block buffer holds the entry's bytes from offset 0: `valid` of them
// were actually read, and the next block begins at `next`. It is refilled
// only when the next block may need more than it holds, so the bytes kept
// are moved rarely.
class InputBuffer {
public:
    InputBuffer(std::span<uint8_t> storage, EntrySource& source)
        : storage_(storage), source_(source) {}

    std::span<const uint8_t> data() const { return storage_.subspan(next_, valid_ - next_); }
    void advance(uint32_t blockSize) { next_ += blockSize; }
    bool canGrow() const { return !dataEnded_ && valid_ - next_ < kBlockBufferData; }

    // Refills unless `needed` bytes from the next block on are there already.
    DecodeStatus ensure(uint32_t needed, int& error) {
        return valid_ - next_ >= needed || dataEnded_ ? DecodeStatus::Done : refill(error);
    }

    // Moves the unread bytes to the front and reads behind them until the
    // buffer holds kBlockBufferData bytes or the entry's data end.
    DecodeStatus refill(int& error) {
        const uint32_t kept = valid_ - next_;
        std::memmove(storage_.data(), storage_.data() + next_, kept);
        valid_ = kept;
        next_ = 0;
        while (valid_ < kBlockBufferData && !dataEnded_) {
            uint32_t count = 0;
            if (const DecodeStatus status = readWithRetries(
                    storage_.subspan(valid_, kBlockBufferData - valid_), count, error);
                status != DecodeStatus::Done)
                return status;
            valid_ += count;
            if (valid_ == kBlockBufferData) break;
            switch (source_.nextVolumeForReading()) {
                case VolumeChange::Continued: break;
                case VolumeChange::EntryEnds: dataEnded_ = true; break;
                case VolumeChange::Aborted: return DecodeStatus::Aborted;
            }
        }
        return DecodeStatus::Done;
    }

private:
    DecodeStatus readWithRetries(std::span<uint8_t> into, uint32_t& count, int& error) {
        for (int attempt = 1;; ++attempt) {
            count = 0;
            error = source_.read(into, count);
            assert(count <= into.size());
            if (error == 0) return DecodeStatus::Done;
            if (attempt == kReadAttempts) return DecodeStatus::ReadFailed;
            if ((error = source_.rewindForRetry()) != 0) return DecodeStatus::ReadFailed;
        }
    }

    std::span<uint8_t> storage_;
    EntrySource& source_;
    uint32_t valid_ = 0;
    uint32_t next_ = 0;
    bool dataEnded_ = false;
};

// The block's output: its bytes as decoded, or with an LF written after
// every CR into the history half (free until the next block's window step).
// The expansion never catches up with its input: byte i lands at most at
// 2i + 1 < 32003 + i.
std::span<const uint8_t> blockOutput(std::span<uint8_t, kWindowSize> window, BlockHeader header) {
    if (!header.crOnly()) return window.subspan(kBlockStart, header.length);
    const uint8_t* const from = window.data() + kBlockStart;
    const uint8_t* const end = expandCrs(from, from + header.length, window.data());
    return window.first(end - window.data());
}

DecodeResult finished(DecodeStatus status, uint32_t produced, const CheckValue& checkValue,
                      int error = 0) {
    return DecodeResult{status, error, produced, checkValue.value()};
}

}  // namespace

DecodeResult decompressEntry(CodecBuffers& buffers, uint32_t fileSize, bool fixedCodes,
                             EntrySource& source, OutputSink* sink, EntryProgress& progress) {
    const std::span<uint8_t, kWindowSize> window(buffers.window.data(), kWindowSize);
    InputBuffer input(std::span(buffers.blockBuffer.data(), kBlockBufferSize), source);
    CheckValue checkValue;
    uint32_t produced = 0;

    std::memset(window.data(), 0, window.size());

    // A coded block is rarely longer than the one before it plus a quarter;
    // it is decoded again after a refill when it is.
    uint32_t codedLookahead = kBlockBufferData;
    while (produced < fileSize) {
        int error = 0;
        if (const DecodeStatus status = input.ensure(kBlockHeaderSize, error);
            status != DecodeStatus::Done)
            return finished(status, produced, checkValue, error);
        if (input.data().size() < kBlockHeaderSize)
            return finished(DecodeStatus::Damaged, produced, checkValue);
        const BlockHeader header = readBlockHeader(input.data().data());
        // No writer makes an empty or an oversized block; an empty one would
        // also never bring the entry nearer its end.
        if (header.length == 0 || header.length > kMaxBlockLength)
            return finished(DecodeStatus::Damaged, produced, checkValue);
        const uint32_t storedSize = kBlockHeaderSize + header.length;
        if (const DecodeStatus status = input.ensure(
                header.compressed() ? std::min(storedSize, codedLookahead) : storedSize, error);
            status != DecodeStatus::Done)
            return finished(status, produced, checkValue, error);

        std::memcpy(window.data(), window.data() + kBlockStart, kHistorySize);
        window[kBlockStart - 1] = 0;
        if (header.compressed()) {
            BlockDecodeResult block =
                decodeBlock(input.data(), header.length, fixedCodes, buffers.decodeTables, window);
            if (block.status == BlockDecodeResult::Truncated && input.canGrow()) {
                if (const DecodeStatus status = input.refill(error); status != DecodeStatus::Done)
                    return finished(status, produced, checkValue, error);
                block = decodeBlock(input.data(), header.length, fixedCodes, buffers.decodeTables,
                                    window);
            }
            if (block.status != BlockDecodeResult::Decoded)
                return finished(DecodeStatus::Damaged, produced, checkValue);
            input.advance(block.size);
            codedLookahead = block.size + block.size / 4 + kBlockHeaderSize;
        } else {
            if (input.data().size() < storedSize)
                return finished(DecodeStatus::Damaged, produced, checkValue);
            std::memcpy(window.data() + kBlockStart, input.data().data() + kBlockHeaderSize,
                        header.length);
            input.advance(storedSize);
        }

        const std::span<const uint8_t> output = blockOutput(window, header);
        // A block stands for one chunk of at most 32000 file bytes; a longer expansion is damage
        // (and has written over block bytes the next block's matches would read).
        if (output.size() > kMaxBlockLength || output.size() > fileSize - produced)
            return finished(DecodeStatus::Damaged, produced, checkValue);
        if (sink != nullptr) {
            uint32_t written = 0;
            if (const int writeError = sink->write(output, written); writeError != 0)
                return finished(DecodeStatus::WriteFailed, produced, checkValue, writeError);
            if (written < output.size())
                return finished(DecodeStatus::DiskFull, produced, checkValue);
        }
        checkValue.fold(output);
        produced += static_cast<uint32_t>(output.size());
        progress.blockDone(static_cast<uint32_t>(output.size()));
        if (progress.abortRequested()) return finished(DecodeStatus::Aborted, produced, checkValue);
    }
    return finished(DecodeStatus::Done, produced, checkValue);
}

}  // namespace codec
