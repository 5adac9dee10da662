/*
 * Carries bytes between the archive, the decoder and the output file. Coded bytes pass from
 * ArchiveReader's held block through ArchiveEntrySource to the decoder, and decoded ones gather in
 * FileSink until a large write is due. The reader keeps its own place, apart from the file's, so
 * code that reads the file directly needs Follow first. FileSink needs Finish at the end, or the
 * last held bytes are never written.
 */
#include "engine/entry_io.h"

#include <algorithm>
#include <cstring>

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
    // Computed in 64 bits and held to the file's size, so a comment length that points past the
    // end gives an empty read and not a wrapped offset.
    const auto at =
        static_cast<std::uint32_t>(std::min<std::int64_t>(archiveStart + walk.position(), size));
    const std::string first = ReadArchiveAt(archive, at, formats::kEntryHeaderSize);
    formats::EntryHeader entry;
    return walk.Step(AsBytes(first), entry) == formats::WalkStep::Entry;
}

dos::Error ArchiveReader::Position(std::uint32_t& position) {
    if (followFile_) {
        // The file's place is taken over once; after that the reader counts for itself, because
        // its reading ahead moves the file further than its callers have read.
        if (const dos::Error error = archive_.Position(position_)) return error;
        followFile_ = false;
    }
    position = position_;
    return dos::errNone;
}

dos::Error ArchiveReader::Read(void* into, std::uint32_t count, std::uint32_t& done) {
    done = 0;
    std::uint32_t from = 0;
    if (const dos::Error error = Position(from)) return error;
    auto* out = static_cast<std::uint8_t*>(into);
    while (done < count) {
        // Serves what the held block has, then refills. With 65536 bytes held from offset 1000, a
        // read of 1000 bytes at 66000 takes 536 from the block and the other 464 from a new one
        // starting at 66536.
        if (position_ >= heldStart_ && position_ - heldStart_ < held_.size()) {
            const std::uint32_t offset = position_ - heldStart_;
            const auto part = std::min<std::uint32_t>(
                count - done, static_cast<std::uint32_t>(held_.size()) - offset);
            std::memcpy(out + done, held_.data() + offset, part);
            done += part;
            position_ += part;
            continue;
        }
        held_.resize(kBlock);
        std::uint32_t got = 0;
        dos::Error error = archive_.Seek(position_);
        if (error == dos::errNone) error = archive_.Read(held_.data(), kBlock, got);
        // A failed read leaves nothing held, so a retry goes to the file again.
        held_.resize(error == dos::errNone ? got : 0);
        heldStart_ = position_;
        if (error != dos::errNone) return error;
        if (got == 0) break;
    }
    return dos::errNone;
}

dos::Error ArchiveReader::Follow() {
    std::uint32_t position = 0;
    if (const dos::Error error = Position(position)) return error;
    followFile_ = true;
    return archive_.Seek(position);
}

int ArchiveEntrySource::read(std::span<std::uint8_t> buffer, std::uint32_t& count) {
    count = 0;
    // Noted before the read moves the place, so that rewindForRetry can return to it.
    if (const dos::Error error = archive_.Position(lastReadStart_)) return error;
    return archive_.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), count);
}

int ArchiveEntrySource::rewindForRetry() {
    archive_.Seek(lastReadStart_);
    return dos::errNone;
}

FileSink::FileSink(dos::File& file, std::uint32_t size, bool committedAtEnd)
    : file_(file), committedAtEnd_(committedAtEnd) {
    if (size > kWriteBlock) file_.Reserve(size);
    held_.reserve(std::min<std::size_t>(size, kWriteBlock));
}

int FileSink::WriteHeld(bool& full) {
    std::uint32_t written = 0;
    const int error = file_.Write(held_.data(), static_cast<std::uint32_t>(held_.size()), written);
    // Fewer bytes taken without an error means a full disk, which is kept apart from a DOS error.
    full = error == 0 && written < held_.size();
    held_.clear();
    // Full blocks are 262144 bytes, so every fourth one reaches the step of 1048576.
    if (committedAtEnd_ && (uncommitted_ += written) >= kCommitStep) {
        file_.StartCommit();
        uncommitted_ = 0;
    }
    return error;
}

int FileSink::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    // Held bytes go out before the new ones would pass the block size. On a full disk the result
    // is 0 with `written` still 0, which is how the caller can tell.
    if (held_.size() + bytes.size() > kWriteBlock) {
        bool full = false;
        if (const int error = WriteHeld(full); error != 0 || full) return error;
    }
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    written = static_cast<std::uint32_t>(bytes.size());
    return 0;
}

void FileSink::Finish() {
    if (held_.empty()) return;
    bool full = false;
    common::CheckIO(static_cast<dos::Error>(WriteHeld(full)));
    if (full) common::DiskFull();
}

void ReportedProgress::blockDone(std::uint32_t bytes) {
    state_.processedBytes += bytes;
    ReportProgress(state_, Moved::Bytes);
}

bool ReportedProgress::abortRequested() {
    // Only ever set here, never cleared: a poll may use up the key press, so a later one could say
    // no. Decode clears it before each entry.
    if (CancelRequested(state_)) state_.userAbort = true;
    return state_.userAbort;
}

}  // namespace engine
