// File compression framing: codes one source file into the block sequence of
// one archive entry.
//
// The file is cut into chunks of 32000 bytes (the last holds the rest).  Each
// chunk goes into the block half of the window (Normal and Max first fold every
// CR LF pair to CR, unless a lone CR forbids it), its raw bytes are folded into
// the check value, the method's parse and block encoder run, and the block is
// kept coded when that is shorter than the block length, else stored raw.
//
// The packer reads through a PackSource, hands each finished block to a
// BlockSink, reports every block to a PackProgress and polls it for an abort, so
// the engine plugs in its DOS files, its volume splitting and its screen.
//
// A file that changes while it is packed still gives an entry that extracts:
// no more than the size taken at open is read, the result's fileSize is the
// number of bytes actually packed, and a stored block takes the raw bytes
// already read instead of reading the file again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace codec {

enum class CompressionMethod : uint8_t;  // codec.h

// One read: the bytes delivered (0 at the end of the file) or a nonzero error
// code (the DOS error of the failed call).
struct ReadResult {
    uint32_t count = 0;
    int error = 0;
};

class PackSource {
public:
    virtual ~PackSource() = default;
    virtual ReadResult read(std::span<uint8_t> buffer) = 0;
};

class BlockSink {
public:
    virtual ~BlockSink() = default;
    // One whole block (header included); returns 0 or a nonzero error code.
    virtual int writeBlock(std::span<const uint8_t> block) = 0;
};

class PackProgress {
public:
    virtual ~PackProgress() = default;
    // After every block has been written.
    virtual void blockDone(uint32_t rawBytes, uint32_t blockBytes) = 0;
    // Polled once per block, after blockDone; true stops the file.
    virtual bool abortRequested() = 0;
};

enum class PackStatus { Done, Aborted, ReadFailed, WriteFailed };

struct PackResult {
    PackStatus status = PackStatus::Done;
    int error = 0;             // the source's or sink's error code
    uint32_t fileSize = 0;     // raw bytes packed (the entry's fileSize)
    uint32_t packedBytes = 0;  // bytes of blocks written
    uint32_t checkValue = 0;   // CheckValue of the packed bytes, lane 0 lowest
    bool fixedCodes = false;   // the entry carries efFixedCodes (SuperFast)
};

// One file of a run packed by FilePacker::compressFiles.
struct PackJob {
    PackSource* source = nullptr;
    uint32_t sizeLimit = 0;  // the size taken at open
};

// Hears of the entries of compressFiles on the calling thread, in job order:
// every block of a job as it is written, then its end.  Returning false stops
// the work (nothing more is delivered).
class EntryDelivery {
public:
    virtual ~EntryDelivery() = default;
    // One whole block (header included) and the raw bytes it holds.
    virtual bool deliverBlock(std::size_t job, std::span<const uint8_t> block,
                              uint32_t rawBytes) = 0;
    // After the job's last block: what compressFile returns for it (Done or
    // ReadFailed, with the blocks read before the failure delivered).
    virtual bool deliverEnd(std::size_t job, const PackResult& result) = 0;
};

class BlockPipeline;

// Owns the packing buffers of one method; reused from file to file.  With
// blockThreads above 1 the blocks are coded on that many worker threads (the
// same bytes; block_pipeline.h).
class FilePacker {
public:
    explicit FilePacker(CompressionMethod method, unsigned blockThreads = 1);
    ~FilePacker();
    FilePacker(const FilePacker&) = delete;
    FilePacker& operator=(const FilePacker&) = delete;

    // Packs the whole source, at most sizeLimit bytes (the size taken at open).
    PackResult compressFile(PackSource& source, uint32_t sizeLimit, BlockSink& sink,
                            PackProgress& progress);

    // Packs every job, one entry after the other; with worker threads the
    // blocks of the next files are coded while those of a file are written, so
    // the workers stay busy to the end of the run.  A job's source is read on
    // the calling thread only.
    void compressFiles(std::span<const PackJob> jobs, EntryDelivery& delivery);

private:
    struct Buffers;
    CompressionMethod method_;
    std::unique_ptr<Buffers> buffers_;
    std::unique_ptr<BlockPipeline> pipeline_;
};

}  // namespace codec
