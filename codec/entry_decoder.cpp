// decompressEntry: the block loop of one entry (input refill, window step,
// stored or coded block, CR expansion, output and check value).
#include <cassert>
#include <cstring>

#include "codec/block_decoder.h"
#include "codec/codec.h"

namespace codec {

namespace {

// The block buffer holds the entry's next bytes from offset 0: `valid` of
// them were actually read, and the next block begins at `next`.
class InputBuffer {
 public:
  InputBuffer(std::span<uint8_t> storage, EntrySource& source) : storage_(storage), source_(source) {}

  std::span<const uint8_t> data() const { return storage_.first(valid_); }
  void advance(uint32_t blockSize) { next_ = blockSize; }

  // Moves the unread bytes to the front and reads behind them until the
  // buffer holds kBlockBufferData bytes or the entry's data end.
  DecodeStatus refill(int& error) {
    const uint32_t kept = valid_ - next_;
    std::memmove(storage_.data(), storage_.data() + next_, kept);
    valid_ = kept;
    next_ = 0;
    while (valid_ < kBlockBufferData && !dataEnded_) {
      uint32_t count = 0;
      if (const DecodeStatus status = readWithRetries(storage_.subspan(valid_, kBlockBufferData - valid_), count, error);
          status != DecodeStatus::Done)
        return status;
      valid_ += count;
      if (valid_ == kBlockBufferData) break;
      switch (source_.nextVolumeForReading()) {
        case VolumeChange::Continued:
          break;
        case VolumeChange::EntryEnds:
          dataEnded_ = true;
          break;
        case VolumeChange::Aborted:
          return DecodeStatus::Aborted;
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

// Writes an LF after every CR of the block's bytes, into the history half
// (free until the next block's window step). The output never catches up
// with the input: byte i lands at most at 2i + 1 < 32003 + i.
std::span<const uint8_t> expandCrOnly(std::span<uint8_t, kWindowSize> window, uint32_t length) {
  const uint8_t* from = window.data() + kBlockStart;
  const uint8_t* const end = from + length;
  uint8_t* to = window.data();
  while (from < end) {
    const auto* cr = static_cast<const uint8_t*>(std::memchr(from, 13, end - from));
    const uint8_t* const runEnd = cr != nullptr ? cr + 1 : end;
    std::memcpy(to, from, runEnd - from);
    to += runEnd - from;
    from = runEnd;
    if (cr != nullptr) *to++ = 10;
  }
  return window.first(to - window.data());
}

DecodeResult finished(DecodeStatus status, uint32_t produced, const CheckValue& checkValue, int error = 0) {
  return DecodeResult{status, error, produced, checkValue.value()};
}

}  // namespace

DecodeResult decompressEntry(CodecBuffers& buffers, uint32_t fileSize, bool fixedCodes, EntrySource& source,
                             OutputSink* sink, EntryProgress& progress) {
  const std::span<uint8_t, kWindowSize> window(buffers.window.data(), kWindowSize);
  InputBuffer input(std::span(buffers.blockBuffer.data(), kBlockBufferSize), source);
  CheckValue checkValue;
  uint32_t produced = 0;

  if (fixedCodes) buildFixedTables(buffers.decodeTables);
  std::memset(window.data(), 0, window.size());

  while (produced < fileSize) {
    int error = 0;
    if (const DecodeStatus status = input.refill(error); status != DecodeStatus::Done)
      return finished(status, produced, checkValue, error);
    const std::span<const uint8_t> data = input.data();
    if (data.size() < kBlockHeaderSize) return finished(DecodeStatus::Damaged, produced, checkValue);
    const BlockHeader header = readBlockHeader(data.data());
    // No writer makes an empty or an oversized block; an empty one would
    // also never bring the entry nearer its end.
    if (header.length == 0 || header.length > kMaxBlockLength)
      return finished(DecodeStatus::Damaged, produced, checkValue);

    std::memcpy(window.data(), window.data() + kBlockStart, kHistorySize);
    window[kBlockStart - 1] = 0;
    if (header.compressed()) {
      const auto blockSize = decodeBlock(data, header.length, fixedCodes, buffers.decodeTables, window);
      if (!blockSize) return finished(DecodeStatus::Damaged, produced, checkValue);
      input.advance(*blockSize);
    } else {
      if (data.size() - kBlockHeaderSize < header.length) return finished(DecodeStatus::Damaged, produced, checkValue);
      std::memcpy(window.data() + kBlockStart, data.data() + kBlockHeaderSize, header.length);
      input.advance(kBlockHeaderSize + header.length);
    }

    const std::span<const uint8_t> output =
        header.crOnly() ? expandCrOnly(window, header.length) : window.subspan(kBlockStart, header.length);
    if (output.size() > fileSize - produced) return finished(DecodeStatus::Damaged, produced, checkValue);
    if (sink != nullptr) {
      uint32_t written = 0;
      if (const int writeError = sink->write(output, written); writeError != 0)
        return finished(DecodeStatus::WriteFailed, produced, checkValue, writeError);
      if (written < output.size()) return finished(DecodeStatus::DiskFull, produced, checkValue);
    }
    checkValue.fold(output);
    produced += static_cast<uint32_t>(output.size());
    progress.blockDone(static_cast<uint32_t>(output.size()));
    if (progress.abortRequested()) return finished(DecodeStatus::Aborted, produced, checkValue);
  }
  return finished(DecodeStatus::Done, produced, checkValue);
}

}  // namespace codec
