#include "codec/framing.h"

#include <algorithm>
#include <cstring>

#include "codec/block_encoder.h"
#include "codec/block_format.h"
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

constexpr uint8_t kCr = 13, kLf = 10;

// Reads until buffer is full or the source ends; a short read alone is no end.
ReadResult readFully(PackSource& source, std::span<uint8_t> buffer) {
  ReadResult total;
  while (total.count < buffer.size()) {
    const ReadResult part = source.read(buffer.subspan(total.count));
    if (part.error != 0) return {total.count, part.error};
    if (part.count == 0) break;
    total.count += part.count;
  }
  return total;
}

// Copies raw to out with every CR LF pair folded to CR.  Returns the folded
// length, or 0 when a CR without its LF inside the chunk forbids the folding.
uint32_t foldLineEnds(const uint8_t* raw, uint32_t count, uint8_t* out) {
  uint32_t from = 0, to = 0;
  while (from < count) {
    const void* cr = std::memchr(raw + from, kCr, count - from);
    const uint32_t upTo = cr ? static_cast<uint32_t>(static_cast<const uint8_t*>(cr) - raw) + 1 : count;
    std::memcpy(out + to, raw + from, upTo - from);
    to += upTo - from;
    from = upTo;
    if (!cr) break;
    if (from == count || raw[from] != kLf) return 0;
    ++from;  // the LF of the pair
  }
  return to;
}

bool hasHighByte(const uint8_t* bytes, uint32_t count) {
  uint64_t any = 0;
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) any |= load64(bytes + i);
  for (; i < count; ++i) any |= bytes[i];
  return (any & 0x8080808080808080ull) != 0;
}

}  // namespace

FilePacker::FilePacker(CompressionMethod method) : method_(method), buffers_(std::make_unique<Buffers>()) {}
FilePacker::~FilePacker() = default;

PackResult FilePacker::compressFile(PackSource& source, uint32_t sizeLimit, BlockSink& sink,
                                    PackProgress& progress) {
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
  while (result.fileSize < sizeLimit) {
    if (!firstBlock) std::memcpy(window, blockHalf, kHistorySize);

    // The chunk: the text methods read aside and fold line ends into the window.
    const uint32_t want = std::min(kMaxBlockLength, sizeLimit - result.fileSize);
    uint8_t* const raw = method.chains ? buffers_->readArea : blockHalf;
    const ReadResult read = readFully(source, {raw, want});
    if (read.error != 0) {
      result.status = PackStatus::ReadFailed;
      result.error = read.error;
      return result;
    }
    const uint32_t rawCount = read.count;
    if (rawCount == 0) break;
    checkValue.fold({raw, rawCount});
    result.checkValue = checkValue.value();

    uint32_t blockLength = rawCount;
    bool crOnly = false;
    uint32_t twoByteReach = 0;
    if (method.chains) {
      const uint32_t folded = foldLineEnds(raw, rawCount, blockHalf);
      crOnly = folded != 0;
      if (crOnly) {
        blockLength = folded;
      } else {
        std::memcpy(blockHalf, raw, rawCount);
      }
      if (hasHighByte(raw, rawCount)) twoByteReach = kTwoByteReach;
    }
    const uint32_t end = kBlockStart + blockLength;
    window[kBlockStart - 1] = 0;

    const std::span<uint8_t> buffer{blockBuffer, kBlockBufferSize};
    uint32_t byteIndex;
    if (method.fixedCode) {
      finder.prepareHeads(firstBlock);
      byteIndex = encodeSuperFastBlock(finder, end, buffer);
    } else {
      if (method.chains) {
        finder.prepareChains(firstBlock);
        if (twoByteReach != 0) finder.prepareTwoByteSearch();
      } else {
        finder.prepareHeads(firstBlock);
      }
      parseBlock(finder, method, end, twoByteReach, buffers_->parse);
      byteIndex = encodeBlock(window, end, buffers_->parse, buffer);
    }

    uint32_t blockSize;
    if (byteIndex < blockLength) {
      const uint8_t flags = kBlockCompressed | (crOnly ? kBlockCrOnly : 0);
      writeBlockHeader(blockBuffer, {flags, static_cast<uint16_t>(blockLength)});
      blockSize = byteIndex + 1;
    } else {
      writeBlockHeader(blockBuffer, {kBlockStored, static_cast<uint16_t>(rawCount)});
      std::memcpy(blockBuffer + kBlockHeaderSize, raw, rawCount);
      // The decoder places the raw bytes in its window; so must we.
      if (crOnly) std::memcpy(blockHalf, raw, rawCount);
      blockSize = rawCount + kBlockHeaderSize;
    }

    const int writeError = sink.writeBlock({blockBuffer, blockSize});
    if (writeError != 0) {
      result.status = PackStatus::WriteFailed;
      result.error = writeError;
      return result;
    }
    result.fileSize += rawCount;
    result.packedBytes += blockSize;
    progress.blockDone(rawCount, blockSize);
    if (progress.abortRequested()) {
      result.status = PackStatus::Aborted;
      return result;
    }
    firstBlock = false;
  }
  return result;
}

}  // namespace codec
