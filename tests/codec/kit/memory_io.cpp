/*
 * Serves an entry from memory and collects decoded bytes, with short reads, failed reads and a
 * full sink on demand. Reads stop at the current volume's end and then report zero bytes until the
 * next volume is asked for. A retry goes back to where the last read started.
 */
#include "tests/codec/kit/memory_io.h"

#include <algorithm>
#include <cstring>

namespace codec_test {

MemorySource::MemorySource(std::span<const uint8_t> data, std::vector<std::size_t> cuts)
    : data_(data), cuts_(std::move(cuts)) {}

std::size_t MemorySource::volumeEnd() const {
    return volume_ < cuts_.size() ? cuts_[volume_] : data_.size();
}

int MemorySource::read(std::span<uint8_t> buffer, uint32_t& count) {
    ++readCalls_;
    readStart_ = position_;
    // The cuts must ascend and stay within the data, or this unsigned difference wraps.
    const std::size_t available = std::min(buffer.size(), volumeEnd() - position_);
    if (failuresLeft_ > 0) {
        // A failed read still moves the file position, as DOS may leave it.
        --failuresLeft_;
        position_ += available / 2;
        count = 0;
        return failError_;
    }
    if (available > 0) std::memcpy(buffer.data(), data_.data() + position_, available);
    position_ += available;
    count = static_cast<uint32_t>(available);
    return 0;
}

int MemorySource::rewindForRetry() {
    position_ = readStart_;
    return 0;
}

codec::VolumeChange MemorySource::nextVolumeForReading() {
    if (volume_ >= cuts_.size()) return codec::VolumeChange::EntryEnds;
    ++volume_;
    ++volumeChanges_;
    return codec::VolumeChange::Continued;
}

int VectorSink::write(std::span<const uint8_t> bytes, uint32_t& written) {
    if (error_ != 0) return error_;
    // The inner min keeps the room left from going below zero. With room 10 and 8 bytes held, 5
    // offered bytes give written 2, and the call still returns 0.
    written =
        static_cast<uint32_t>(std::min(bytes.size(), room_ - std::min(room_, this->bytes.size())));
    this->bytes.insert(this->bytes.end(), bytes.begin(), bytes.begin() + written);
    return 0;
}

}  // namespace codec_test
