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

// The archive read ahead in blocks of kBlock bytes for a run over its entries, so that the
// headers, stored paths and coded bytes of small entries come from one host read instead of
// one each (an entry's decoder asks for a whole block buffer, whatever the entry's size). A
// read gives the bytes and the count the file gives: fewer only at its end. Follow hands the
// place back to the file, for those that read it directly.
class ArchiveReader {
public:
    explicit ArchiveReader(dos::File& archive) : archive_(archive) {}
    void Seek(std::uint32_t offset) {
        position_ = offset;
        followFile_ = false;
    }
    // The place, the file's own where Follow was the last call.
    dos::Error Position(std::uint32_t& position);
    dos::Error Read(void* into, std::uint32_t count, std::uint32_t& done);
    // Puts the file at the reader's place and takes the place from the file from now on, until
    // the next Seek.
    dos::Error Follow();

private:
    static constexpr std::uint32_t kBlock = 1 << 16;

    dos::File& archive_;
    std::vector<std::uint8_t> held_;
    std::uint32_t heldStart_ = 0;  // the archive offset of held_[0]
    std::uint32_t position_ = 0;
    bool followFile_ = false;
};

// Reads the archive from where the reader stands; a retry goes back to where the last read
// began.
class ArchiveEntrySource : public codec::EntrySource {
public:
    explicit ArchiveEntrySource(ArchiveReader& archive) : archive_(archive) {}
    int read(std::span<std::uint8_t> buffer, std::uint32_t& count) override;
    int rewindForRetry() override;

private:
    ArchiveReader& archive_;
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
