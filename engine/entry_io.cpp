#include "engine/entry_io.h"

#include "common/screen.h"
#include "engine/screen.h"

namespace engine {

int ArchiveEntrySource::read(std::span<std::uint8_t> buffer, std::uint32_t& count) {
    count = 0;
    if (const dos::Error error = archive_.Position(lastReadStart_)) return error;
    return archive_.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), count);
}

int ArchiveEntrySource::rewindForRetry() { return archive_.Seek(lastReadStart_); }

int FileSink::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    const int error = file_.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), written);
    if (committedAtEnd_ && (uncommitted_ += written) >= kCommitStep) {
        file_.StartCommit();
        uncommitted_ = 0;
    }
    return error;
}

void ScreenProgress::blockDone(std::uint32_t bytes) {
    state_.processedBytes += bytes;
    UpdateBytes(state_);
}

bool ScreenProgress::abortRequested() {
    if (common::EscPressed()) state_.userAbort = true;
    return state_.userAbort;
}

}  // namespace engine
