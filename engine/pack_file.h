// PackFile: one work-list file packed into one archive entry. Add, freshen and update use it,
// and so do the self-extracting and the multi-volume operations.
//
// The entry is written through an EntryOutput: ArchiveOutput appends it to the output archive
// (the run's work file) and rewrites its header in place at the end; the multi-volume
// operation plugs in an output that splits the blocks over its volumes. PackFiles packs a run
// of files, on worker threads where that helps, with the same bytes, log lines, messages and
// errors in work-list order as one PackFile after the other.
//
// A file that cannot be opened or read, a full disk and a write error are fatal ends (common's
// FailIO and DiskFull), as everywhere in the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codec/codec.h"
#include "engine/engine_state.h"
#include "formats/archive_format.h"

namespace engine {

// Where an entry goes. Every call either succeeds or is a fatal end.
class EntryOutput {
public:
    virtual ~EntryOutput() = default;
    // Writes the provisional header (35 bytes, totalLength and the file's fields still 0)
    // and the stored path.
    virtual void BeginEntry(const formats::EntryHeader& header, std::string_view storedPath) = 0;
    // One whole block of the entry's data, its 3-byte block header included.
    virtual void WriteBlock(std::span<const std::uint8_t> block) = 0;
    // Fills in totalLength, writes the final header and returns the bytes of blocks the
    // (last part of the) entry holds: the packed bytes of the ratio.
    virtual std::uint32_t FinishEntry(formats::EntryHeader& header) = 0;
};

// Appends entries at the end of `archive` (the run's work file).
class ArchiveOutput : public EntryOutput {
public:
    explicit ArchiveOutput(dos::File& archive) : archive_(archive) {}
    void BeginEntry(const formats::EntryHeader& header, std::string_view storedPath) override;
    void WriteBlock(std::span<const std::uint8_t> block) override;
    std::uint32_t FinishEntry(formats::EntryHeader& header) override;

private:
    dos::File& archive_;
    std::uint32_t headerPos_ = 0;
    std::uint32_t headerLength_ = 0;
    std::uint32_t packedBytes_ = 0;
};

enum class PackOutcome {
    Packed,   // the entry is complete
    Skipped,  // the file is the archive being written, or its directory does not fit an entry:
              // not packed, a log line says so
    Aborted,  // Esc between two blocks: state.userAbort is set, the entry is unfinished
};

// How an entry names the work-list file `name`: the header's name and extension (the rest
// of the header zero) and the stored path, the directory made relative; no stored path when
// that is longer than an entry holds (the file is refused, never stored under a cut path).
struct EntryNaming {
    formats::EntryHeader header;
    std::optional<std::string> storedPath;
};
EntryNaming NameEntry(std::string_view name);

// The codec's packer for the run's method, kept from file to file.
codec::FilePacker MakeFilePacker(const EngineState& state);

// Packs the file `name` (a work-list name, relative to the current directory) into one entry
// through `output`: log line with the name, blocks, final header, ratio; processedBytes after
// every block, processedCount at the end.
PackOutcome PackFile(EngineState& state, codec::FilePacker& packer, std::string_view name,
                     EntryOutput& output);

// Called after each file of PackFiles, in order, with its index and outcome; returning false
// stops the run there.
using FilePacked = std::function<bool(std::size_t index, PackOutcome outcome)>;

// PackFile for every name in order, until one is aborted or `packed` says stop. Files on
// fixed drives are opened a group at a time and packed in one run of the packer: their blocks
// side by side on all threads, the next files' blocks coded while a file's are written.
// HBX_THREADS caps the threads (1: this thread alone).
void PackFiles(EngineState& state, codec::FilePacker& packer, std::span<const std::string> names,
               EntryOutput& output, const FilePacked& packed);

}  // namespace engine
