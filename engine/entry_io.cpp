#include "engine/entry_io.h"

#include <algorithm>

#include "common/io_errors.h"

namespace engine {

std::string ReadArchiveAt(dos::File& archive, std::uint32_t offset, std::size_t count) {
    common::CheckIO(archive.Seek(offset));
    std::string bytes(count, '\0');
    bytes.resize(common::ReadBlock(archive, bytes.data(), static_cast<std::uint32_t>(count)));
    return bytes;
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

bool CommentEndsSoundly(dos::File& archive, std::uint32_t archiveStart,
                        const formats::ArchiveHeader& header) {
    std::uint32_t size = 0;
    common::CheckIO(archive.Size(size));
    formats::ArchiveWalk walk(header, std::int64_t{size} - archiveStart);
    if (walk.atEnd()) return true;
    const auto at =
        static_cast<std::uint32_t>(std::min<std::int64_t>(archiveStart + walk.position(), size));
    const std::string first = ReadArchiveAt(archive, at, formats::kEntryHeaderSize);
    formats::EntryHeader entry;
    return walk.Step(AsBytes(first), entry) == formats::WalkStep::Entry;
}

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

void ReportedProgress::blockDone(std::uint32_t bytes) {
    state_.processedBytes += bytes;
    ReportProgress(state_, Moved::Bytes);
}

bool ReportedProgress::abortRequested() {
    if (CancelRequested(state_)) state_.userAbort = true;
    return state_.userAbort;
}

}  // namespace engine
