// Reading the archive, and the decoder's seams for the engine: the coded bytes come from the open
// archive, the file's bytes go to a DOS file, and every block is reported and followed by the
// cancel poll.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "engine/engine_state.h"
#include "formats/archive_format.h"
#include "platform/dos/dos.h"

namespace engine {

// `count` bytes at `offset` of the archive; fewer where it ends first.
std::string ReadArchiveAt(dos::File& archive, std::uint32_t offset, std::size_t count);
std::span<const std::uint8_t> AsBytes(const std::string& bytes);

// Whether the comment of the archive at `archiveStart`, whose header is `header`, ends within
// the file and is followed by its end or a sound entry header: a commentLength that runs past
// either would take entries for comment text. Every reader checks it before it trusts the
// comment's length.
bool CommentEndsSoundly(dos::File& archive, std::uint32_t archiveStart,
                        const formats::ArchiveHeader& header);

// Reads the archive from where it stands; a retry goes back to where the last read began.
class ArchiveEntrySource : public codec::EntrySource {
public:
    explicit ArchiveEntrySource(dos::File& archive) : archive_(archive) {}
    int read(std::span<std::uint8_t> buffer, std::uint32_t& count) override;
    int rewindForRetry() override;

private:
    dos::File& archive_;
    std::uint32_t lastReadStart_ = 0;
};

// Writes the decoded file of `size` bytes in blocks of kWriteBlock bytes, whatever the
// decoder's block size: the host's write path and the page cache cost per call and per page
// group, both far less for large writes (an old file made of small writes is also slower to
// free when replaced), and a file of more than one block has its room set aside first. Finish
// writes what is held. One that is to be committed when it is complete starts writing to
// stable storage after every kCommitStep bytes, while the rest is decoded, so that the commit
// waits little.
class FileSink : public codec::OutputSink {
public:
    FileSink(dos::File& file, std::uint32_t size, bool committedAtEnd);
    int write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    // Writes the rest; an error is fatal, a short write is DiskFull (common/io_errors.h).
    void Finish();

private:
    static constexpr std::size_t kWriteBlock = 1 << 18;
    static constexpr std::uint32_t kCommitStep = 1 << 20;
    // Writes the held bytes; 0 or a DOS error, `full` when the disk took fewer.
    int WriteHeld(bool& full);

    dos::File& file_;
    bool committedAtEnd_;
    std::uint32_t uncommitted_ = 0;
    std::vector<std::uint8_t> held_;
};

// processedBytes after every block, reported; the cancel poll (Esc) sets userAbort.
class ReportedProgress : public codec::EntryProgress {
public:
    explicit ReportedProgress(EngineState& state) : state_(state) {}
    void blockDone(std::uint32_t bytes) override;
    bool abortRequested() override;

private:
    EngineState& state_;
};

}  // namespace engine
