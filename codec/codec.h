// Hyperbale codec: LZ77 with Huffman-coded blocks over a 64006-byte window,
// in five methods that trade speed and memory against strength.
//
// This header is the codec's interface at a glance:
//   - the methods, and codecSetUp, which obtains the buffers one operation
//     needs from the DOS memory budget;
//   - the per-file CheckValue and how a password key seals it;
//   - decompressEntry, which decodes one archive entry through a narrow seam:
//     an EntrySource delivers the coded bytes (and, for a multi-volume
//     archive, changes volume), an OutputSink takes the file's bytes, and an
//     EntryProgress hears of every block and is polled for an abort;
//   - packing, through the mirror seam: FilePacker::compressFile codes one
//     file into an entry's blocks from a PackSource into a BlockSink, with a
//     PackProgress per block, and FilePacker::compressFiles packs a run of
//     files, on worker threads, handing the entries' blocks back in order
//     (framing.h, block_pipeline.h).
// The block format (alphabets, codes, the table description) is in
// block_format.h, the bit packing in bit_writer.h and bit_reader.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "codec/block_format.h"
#include "codec/decode_tables.h"
#include "codec/framing.h"
#include "platform/dos/process.h"

namespace codec {

// ---- Methods and set-up ----------------------------------------------------
enum class CompressionMethod : uint8_t {
    SuperFast = 0,
    Fast = 1,
    LessMem = 2,
    Normal = 3,
    Max = 4
};

// No result for misaligned buffers: flat memory places every block where it
// can be addressed.
enum CodecResult : uint16_t {
    CodecOk = 10000,
    CodecNoMemory = 10001,  // the budget's largest free block was too small
};

// What an operation does with the codec: packing needs more buffers than
// unpacking (extracting, testing).
enum class Direction : uint8_t { Pack, Unpack };

// The codec's buffers for one program run, charged to the DOS memory budget
// and kept until the program ends. The decoder's lookup tables (about 63 KB)
// live in the record itself, so a program that keeps it in static storage,
// as its codec state, decodes with nothing from the heap but the window and
// the block buffer.
struct CodecBuffers {
    dos::HeapBlock window;       // 64016 bytes, of which kWindowSize are used
    dos::HeapBlock blockBuffer;  // 32016 bytes, kBlockBufferData of archive data at a time
    dos::HeapBlock firstPlane;   // packing with any method but LessMem: 64032 bytes
    dos::HeapBlock secondPlane;  // likewise
    dos::HeapBlock headTable;    // packing: 65535 bytes
    dos::HeapBlock reserve;      // packing: 64 bytes, never used
    bool fixedCodes = false;     // packing with SuperFast
    DecodeTables decodeTables;
};

// Obtains the buffers in order (window, block buffer, then for packing the
// two planes, the head table and the reserve), each only when the budget's
// largest free block holds it. Unpacking needs 96032 bytes, packing with
// LessMem 161631, with any other method 289695.
CodecResult codecSetUp(CodecBuffers& buffers, Direction direction, CompressionMethod method);

// ---- Check value and password key ----------------------------------------
// XOR of a file's bytes in four byte lanes; "CRC" in messages.
class CheckValue {
public:
    void clear() { lanes_ = 0; }
    // Folds a run of bytes, its first byte into lane 0 (every chunk but a
    // file's last has a length divisible by 4, so the lanes follow the file).
    void fold(std::span<const uint8_t> bytes);
    uint32_t value() const { return lanes_; }  // lane 0 least significant

private:
    uint32_t lanes_ = 0;
};

// Four key bytes folded from the password: character i goes into byte i mod 4.
struct PasswordKey {
    bool set = false;    // a password was given (its key may still be 0)
    uint32_t value = 0;  // byte 0 least significant
};
PasswordKey foldPassword(std::string_view password);

// The value an entry header stores; the entry carries efPassword when key.set.
uint32_t sealCheckValue(uint32_t checkValue, const PasswordKey& key);

// Whether a decoded entry is right: its stored value is unsealed only when
// the entry carries efPassword and a password is set, so a wrong or missing
// password shows as a bad check value.
bool checkValueMatches(uint32_t computed, uint32_t stored, bool entryHasPassword,
                       const PasswordKey& key);

// ---- Decoding one entry --------------------------------------------------
enum class VolumeChange {
    EntryEnds,  // the bytes read so far are all the entry has
    Continued,  // the source now reads the rest of the entry from the next volume
    Aborted,    // the user gave up at the disk prompt, or the next volume is unusable
};

// The coded bytes of one entry, from its first block on. The engine reads
// the archive file; reading on past the entry's end is harmless.
class EntrySource {
public:
    virtual ~EntrySource() = default;
    // Reads up to buffer.size() bytes from the current place and sets `count`;
    // fewer at the end of the data. Returns 0 or the DOS error of a failed read.
    virtual int read(std::span<uint8_t> buffer, uint32_t& count) = 0;
    // Goes back to where the last read began, before that read is tried again.
    // Returns 0 or a DOS error.
    virtual int rewindForRetry() = 0;
    // Asked after a short read. A multi-volume reader changes volume here
    // (NextVolumeForReading) when the entry continues, so that a block cut at
    // any byte reads back whole; failures inside the change are its own to
    // report.
    virtual VolumeChange nextVolumeForReading() { return VolumeChange::EntryEnds; }
};

// Takes the file's bytes, one write per block.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Sets `written`; fewer than asked means the disk is full. Returns 0 or a DOS error.
    virtual int write(std::span<const uint8_t> bytes, uint32_t& written) = 0;
};

class EntryProgress {
public:
    virtual ~EntryProgress() = default;
    // After every block, with the number of bytes it produced (UpdateBytes).
    virtual void blockDone(uint32_t /*bytes*/) {}
    // Polled after every block; true ends the entry as aborted (ESC).
    virtual bool abortRequested() { return false; }
};

enum class DecodeStatus {
    Done,         // fileSize bytes produced; compare checkValue with the header's
    Damaged,      // the coded data cannot be right: report it as a bad check value
    Aborted,      // abortRequested, or VolumeChange::Aborted
    ReadFailed,   // five reads failed in a row; `error` holds the last DOS error
    WriteFailed,  // the sink failed; `error` holds its DOS error
    DiskFull,     // the sink wrote fewer bytes than asked
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Done;
    int error = 0;
    uint32_t bytesProduced = 0;
    uint32_t checkValue = 0;  // CheckValue of the bytes produced
};

inline constexpr int kReadAttempts = 5;

// Decodes one entry of `fileSize` bytes: stored, coded and fixed-code blocks,
// with CR expansion where a block carries kBlockCrOnly. `sink` is null in
// test mode. Needs codecSetUp's window and block buffer.
DecodeResult decompressEntry(CodecBuffers& buffers, uint32_t fileSize, bool fixedCodes,
                             EntrySource& source, OutputSink* sink, EntryProgress& progress);

}  // namespace codec
