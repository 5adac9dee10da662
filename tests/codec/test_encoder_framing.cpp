// The file framing: chunks and their block headers, a file that changes while
// it is packed, failures of the source and the sink, abort between blocks, and
// packing several files on worker threads.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/codec/kit/decode_check.h"
#include "tests/codec/pack_helpers.h"
#include "tests/codec/sample_data.h"

namespace {

using codec::PackStatus;
using packtest::MemorySink;
using packtest::MemorySource;
using packtest::RecordingProgress;

// With no thread count given, this is the packer that the block-parallel test calls sequential. A
// test keeps the returned object when it wants to see whether state from one file leaks into the
// next.
codec::FilePacker normalPacker() { return codec::FilePacker(codec::CompressionMethod::Normal); }

// Flags and length of every block of an entry.
std::vector<std::pair<uint8_t, uint16_t>> headers(const MemorySink& sink) {
    // The blocks lie back to back in sink.bytes, so the start of one is the sum of the sizes
    // before it. This needs blockSizes to count the header bytes as well, and a block to hold at
    // least three bytes.
    std::vector<std::pair<uint8_t, uint16_t>> out;
    size_t at = 0;
    for (uint32_t size : sink.blockSizes) {
        // A header is one flag byte, then the length with its low byte first: 0x00 and 0x64 give
        // 0x6400, which is 25600.
        out.push_back(
            {sink.bytes[at], static_cast<uint16_t>(sink.bytes[at + 1] | sink.bytes[at + 2] << 8)});
        at += size;
    }
    return out;
}

// Packs one byte more than a full chunk, then checks the same two blocks from three sides: the
// headers in the sink, the raw and written sizes reported as progress, and the total in the
// result.
TEST(Framing, ChunksOf32000BytesAndTheirHeaders) {
    // 32001 bytes of CR LF lines: a folded block, then a one-byte stored block.
    std::vector<uint8_t> file;
    while (file.size() < 32000) file.insert(file.end(), {'a', 'b', 'c', 13, 10});
    // The lines are 5 bytes long and 5 divides 32000, so the loop stops at exactly 32000 bytes
    // with a complete CR LF. This byte is number 32001 and has to open a second chunk.
    file.push_back('z');
    MemorySource source(file);
    MemorySink sink;
    RecordingProgress progress;
    auto packer = normalPacker();
    const codec::PackResult result = packer.compressFile(source, 32001, sink, progress);
    ASSERT_EQ(result.status, PackStatus::Done);
    const uint16_t lineEnds = 6400;  // CR LF pairs in the first 32000 bytes
    // Folding turns each CR LF pair into one byte, and the header holds the length after folding:
    // 32000 - 6400 = 25600. Flags 3 are compressed plus folded; flags 0 with length 1 are the
    // stored 'z'.
    EXPECT_EQ(headers(sink),
              (std::vector<std::pair<uint8_t, uint16_t>>{{3, 32000 - lineEnds}, {0, 1}}));
    ASSERT_EQ(progress.blocks.size(), 2u);
    EXPECT_EQ(progress.blocks[0].raw, 32000u);
    EXPECT_EQ(progress.blocks[1].raw, 1u);
    // Progress has to count a block's header in the written size, because packedBytes is the size
    // of the whole entry, headers included.
    EXPECT_EQ(progress.blocks[0].written + progress.blocks[1].written, result.packedBytes);
}

// Folding can be undone only if every CR in the chunk is followed by its LF. Each of the two
// inputs breaks that rule once, at the end or in the middle, and must be packed unfolded.
TEST(Framing, ChunkEndingInCrAndTextWithALoneCrAreNotFolded) {
    std::vector<uint8_t> text = sample::text(20000, 1, sample::LineEnd::CrLf, false);
    std::vector<uint8_t> endsInCr = text;
    endsInCr.push_back(13);
    std::vector<uint8_t> loneCr = text;
    // Whatever stood at these two places, the chunk now has a CR followed by 'x', a pair that
    // folding could not restore.
    loneCr[100] = 13;
    loneCr[101] = 'x';
    for (const auto& file : {endsInCr, loneCr}) {
        auto packer = normalPacker();
        const packtest::Packed packed = packtest::pack(packer, file);
        // Equality, not a bit test: a fold bit set next to the compressed bit would fail here.
        EXPECT_EQ(packed.blocks[0], codec::kBlockCompressed);
        // Both files fit in one chunk, so an unfolded block carries the full file size. For
        // endsInCr that is 20001, stored as 0x21 and 0x4E.
        EXPECT_EQ(packed.blocks[1] | packed.blocks[2] << 8, file.size());
    }
    // Fast never folds.
    EXPECT_EQ(packtest::pack(1, text).blocks[0], codec::kBlockCompressed);
}

// Block borders must depend on the chunk size and not on how many bytes a read happens to return.
// The packer therefore has to go on reading until a chunk is full or the data ends.
TEST(Framing, ShortReadsGiveTheSameEntry) {
    const std::vector<uint8_t> file = sample::mixture(80000, 2);
    auto packer = normalPacker();
    const packtest::Packed whole = packtest::pack(packer, file);
    // 777 does not divide 32000 (41 * 777 = 31857), so the pieces do not line up with the end of a
    // chunk.
    MemorySource trickle(file, 777);
    MemorySink sink;
    RecordingProgress progress;
    // The same packer has just packed this file, so equal bytes also show that nothing of the
    // first run is left in its state.
    EXPECT_EQ(packer.compressFile(trickle, 80000, sink, progress).status, PackStatus::Done);
    EXPECT_EQ(sink.bytes, whole.blocks);
}

// The size taken at open bounds the reading; fileSize tells what was packed.
TEST(Framing, FileThatGrowsOrShrinksGivesAConsistentEntry) {
    const std::vector<uint8_t> file = sample::mixture(70000, 3);
    const auto buffers = codec_test::unpackingBuffers();
    // The source holds 70000 bytes in both cases. With 50000 the packer must stop although more
    // could be read; with 90000 the source runs dry early, which has to end the entry normally and
    // not as a read failure.
    for (uint32_t sizeAtOpen : {50000u, 90000u}) {  // grew after open; shrank after open
        MemorySource source(file);
        MemorySink sink;
        RecordingProgress progress;
        auto packer = normalPacker();
        const codec::PackResult result = packer.compressFile(source, sizeAtOpen, sink, progress);
        ASSERT_EQ(result.status, PackStatus::Done);
        const uint32_t expected = std::min<uint32_t>(sizeAtOpen, 70000);
        EXPECT_EQ(result.fileSize, expected);
        // The decoder is told the size from the result, not sizeAtOpen: after the shrink it would
        // otherwise expect 20000 bytes that were never packed.
        const codec_test::CodecRun run =
            codec_test::runDecoder(*buffers, sink.bytes, result.fileSize, false);
        EXPECT_EQ(run.result.status, codec::DecodeStatus::Done);
        EXPECT_EQ(run.result.checkValue, result.checkValue);
        EXPECT_TRUE(run.output == std::vector<uint8_t>(file.begin(), file.begin() + expected));
    }
}

// A stored block holds the bytes that were read, even if the file has changed
// since: the entry still extracts with a matching check value.
TEST(Framing, StoredBlockTakesTheBytesAlreadyRead) {
    // A source whose bytes change as soon as they have been handed out. It keeps a copy of what it
    // served, which is the only correct content for the entry.
    class ChangingSource : public codec::PackSource {
    public:
        explicit ChangingSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
        codec::ReadResult read(std::span<uint8_t> buffer) override {
            // At the end of the data n becomes 0, and the read returns no bytes.
            const size_t n = std::min(buffer.size(), bytes_.size() - at_);
            std::copy_n(bytes_.begin() + at_, n, buffer.begin());
            served.insert(served.end(), bytes_.begin() + at_, bytes_.begin() + at_ + n);
            // The order matters: the bytes are copied to the buffer and to served first, then
            // inverted. XOR with 0xFF changes any byte value, so a block built from the later
            // content could not match.
            for (size_t i = at_; i < at_ + n; ++i) bytes_[i] ^= 0xFF;  // changed behind the reader
            at_ += n;
            return {static_cast<uint32_t>(n), 0};
        }
        std::vector<uint8_t> served;

    private:
        std::vector<uint8_t> bytes_;
        size_t at_ = 0;
    };
    for (int method : {0, 3}) {
        std::vector<uint8_t> random = sample::randomBytes(40000, 4);
        for (uint8_t& b : random)
            if (b == 13) b = 14;  // so that Normal folds, then stores the raw chunk
        ChangingSource source(random);
        MemorySink sink;
        RecordingProgress progress;
        codec::FilePacker packer(static_cast<codec::CompressionMethod>(method));
        const codec::PackResult result = packer.compressFile(source, 40000, sink, progress);
        // Random bytes do not get smaller, so the first block must be stored. Without this check
        // the test could pass on a compressed block and prove nothing about stored ones.
        ASSERT_EQ(sink.bytes[0], codec::kBlockStored);
        const auto buffers = codec_test::unpackingBuffers();
        const codec_test::CodecRun run =
            codec_test::runDecoder(*buffers, sink.bytes, result.fileSize, result.fixedCodes);
        EXPECT_EQ(run.result.checkValue, result.checkValue);
        // Together with the check value this ties three things to the same bytes: what was read,
        // what was summed and what was stored.
        EXPECT_TRUE(run.output == source.served);
    }
}

// The file makes four chunks: three of 32000 bytes and one of 4000. Each case stops it at a
// different point, and the same packer is used throughout, so a later case also runs on what an
// earlier one left behind.
TEST(Framing, ReadAndWriteFailuresAndAbortStopTheFile) {
    const std::vector<uint8_t> file = sample::mixture(100000, 5);
    auto packer = normalPacker();
    {
        MemorySource source(file);
        // The failure lies exactly on the chunk border, so the first block is complete and stays
        // in the sink. The source's error code 5 must come back unchanged.
        source.failAt(32000, 5);  // the second chunk's read fails
        MemorySink sink;
        RecordingProgress progress;
        const codec::PackResult result = packer.compressFile(source, 100000, sink, progress);
        EXPECT_EQ(result.status, PackStatus::ReadFailed);
        EXPECT_EQ(result.error, 5);
        EXPECT_EQ(sink.blockSizes.size(), 1u);
    }
    {
        MemorySource source(file);
        MemorySink sink;
        sink.failWith(29);
        RecordingProgress progress;
        const codec::PackResult result = packer.compressFile(source, 100000, sink, progress);
        EXPECT_EQ(result.status, PackStatus::WriteFailed);
        EXPECT_EQ(result.error, 29);
        // Progress may be reported only after a block was written; here the first write already
        // fails.
        EXPECT_TRUE(progress.blocks.empty());
    }
    {
        MemorySource source(file);
        MemorySink sink;
        RecordingProgress progress;
        progress.abortAfter = 2;
        const codec::PackResult result = packer.compressFile(source, 100000, sink, progress);
        EXPECT_EQ(result.status, PackStatus::Aborted);
        EXPECT_EQ(sink.blockSizes.size(), 2u);
        // After an abort fileSize counts what was packed, 2 * 32000, and not the 100000 bytes
        // asked for.
        EXPECT_EQ(result.fileSize, 64000u);
    }
    // The packer is sound again for the next file.
    EXPECT_EQ(packtest::pack(packer, file).blocks, packtest::pack(3, file).blocks);
}

// Packs each input with and without worker threads and compares everything the caller gets. A
// block depends on the window and tables left by the data before it, so the parallel packer has to
// arrive at the same starting state for each block.
TEST(BlockParallelPacking, SameBytesAsSequential) {
    std::vector<uint8_t> mixed = sample::text(100000, 30, sample::LineEnd::CrLf, true);
    // In the joined file the noise covers bytes 100000 to 169999. The chunk from 128000 to 159999
    // is therefore pure noise, with text and noise mixed in the chunks on both sides.
    const std::vector<uint8_t> noise = sample::crLfNoise(70000, 31);
    mixed.insert(mixed.end(), noise.begin(), noise.end());
    const std::vector<uint8_t> text = sample::text(50000, 32, sample::LineEnd::CrLf, false);
    mixed.insert(mixed.end(), text.begin(), text.end());
    // Every method: the noise makes SuperFast stop blocks short, which changes the head
    // table the next block starts from.
    for (int m = 0; m < 5; ++m) {
        const auto method = static_cast<codec::CompressionMethod>(m);
        for (const auto& file :
             {sample::mixture(400000, 33), mixed, sample::crLfNoise(200000, 34)}) {
            // Both packers are new for each file, so a difference comes from this file alone.
            codec::FilePacker sequential(method);
            codec::FilePacker parallel(method, 3);
            const packtest::Packed expected = packtest::pack(sequential, file);
            const packtest::Packed got = packtest::pack(parallel, file);
            EXPECT_EQ(got.result.checkValue, expected.result.checkValue) << m;
            EXPECT_EQ(got.result.fileSize, expected.result.fileSize) << m;
            EXPECT_EQ(got.result.fixedCodes, expected.result.fixedCodes) << m;
            EXPECT_TRUE(got.blocks == expected.blocks) << m;
        }
    }
}

TEST(BlockParallelPacking, FailuresAndAbortAsSequential) {
    const std::vector<uint8_t> file = sample::mixture(400000, 35);
    codec::FilePacker parallel(codec::CompressionMethod::Normal, 4);
    {
        MemorySource source(file);
        // 320000 is 10 * 32000: ten full chunks are read before the failure. Their blocks must all
        // reach the sink, as they would without threads, even those read in the same batch as the
        // failing chunk.
        source.failAt(320000, 5);  // inside the second batch
        MemorySink sink;
        RecordingProgress progress;
        const codec::PackResult result = parallel.compressFile(source, 400000, sink, progress);
        EXPECT_EQ(result.status, PackStatus::ReadFailed);
        EXPECT_EQ(sink.blockSizes.size(), 10u);
    }
    {
        MemorySource source(file);
        MemorySink sink;
        RecordingProgress progress;
        // Workers may have packed further chunks by the time the abort comes, but the sink must
        // not receive a fourth block.
        progress.abortAfter = 3;
        EXPECT_EQ(parallel.compressFile(source, 400000, sink, progress).status,
                  PackStatus::Aborted);
        EXPECT_EQ(sink.blockSizes.size(), 3u);
    }
    EXPECT_TRUE(packtest::pack(parallel, file).blocks == packtest::pack(3, file).blocks);
}

TEST(ParallelPacking, SameEntriesInJobOrder) {
    std::vector<std::vector<uint8_t>> files;
    // Sizes run from 20000 to 74000 bytes, so the jobs take from one to three chunks and need not
    // finish in the order they were given.
    for (uint64_t i = 0; i < 7; ++i) files.push_back(sample::mixture(20000 + 9000 * i, 20 + i));
    files.insert(files.begin() + 3, std::vector<uint8_t>{});  // an empty file among them
    for (int method : {0, 4}) {
        codec::FilePacker packer(static_cast<codec::CompressionMethod>(method), 3);
        packtest::CollectedRun run;
        packtest::packRun(packer, files, run);
        ASSERT_EQ(run.entries.size(), files.size());
        EXPECT_TRUE(run.blocksOfOneJob);
        for (size_t job = 0; job < files.size(); ++job) {
            const packtest::RunEntry& entry = run.entries[job];
            // The position in entries is the order of delivery. The empty file must have its own
            // entry at index 3, or all later jobs would be off by one.
            EXPECT_EQ(entry.job, job);
            EXPECT_EQ(entry.blocks, packtest::pack(method, files[job]).blocks) << job;
            EXPECT_EQ(entry.result.packedBytes, entry.blocks.size());
            EXPECT_EQ(entry.rawBytes, files[job].size());
        }
    }
}

// Files of very different sizes, the largest last, and noise that SuperFast stops short and
// that makes folded chunks stored: the entries are those of the sequential packer on any
// number of threads.
TEST(ParallelPacking, SameBytesOnOneTwoOrSevenThreads) {
    std::vector<std::vector<uint8_t>> files;
    for (const auto& [size, seed] : std::vector<std::pair<size_t, uint64_t>>{
             {30000, 40}, {250000, 41}, {5000, 42}, {70000, 43}, {420000, 44}})
        files.push_back(sample::mixture(size, seed));
    files.push_back(sample::text(300000, 45, sample::LineEnd::CrLf, true));
    files.push_back(sample::crLfNoise(200000, 46));
    for (int method = 0; method < 5; ++method) {
        std::vector<packtest::Packed> expected;
        // Packed once per method, outside the loop over thread counts, so all three counts are
        // held against the same result.
        for (const auto& file : files) expected.push_back(packtest::pack(method, file));
        for (unsigned threads : {1u, 2u, 7u}) {
            codec::FilePacker packer(static_cast<codec::CompressionMethod>(method), threads);
            packtest::CollectedRun run;
            packtest::packRun(packer, files, run);
            // Must be an ASSERT: the loop below indexes entries by job and would run past the end
            // of a shorter list.
            ASSERT_EQ(run.entries.size(), files.size());
            EXPECT_TRUE(run.blocksOfOneJob);
            for (size_t job = 0; job < files.size(); ++job) {
                const packtest::RunEntry& entry = run.entries[job];
                const packtest::Packed& want = expected[job];
                // Joined into one condition so that a failure prints the method, thread count and
                // file instead of dumping whole blocks.
                EXPECT_TRUE(entry.job == job && entry.blocks == want.blocks &&
                            entry.result.checkValue == want.result.checkValue &&
                            entry.result.fileSize == want.result.fileSize &&
                            entry.result.fixedCodes == want.result.fixedCodes)
                    << "method " << method << ", " << threads << " threads, file " << job;
            }
        }
    }
}

// A delivery that says stop, at an entry's end or after a block inside one, gets nothing more;
// one that throws stops the work too. The packer then packs the next run whole.
TEST(ParallelPacking, DeliveryCanStopTheWork) {
    // All six files are the same text, so one expected entry serves for all. 70000 bytes make
    // three blocks (32000, 32000, 6000), and the counts below rest on that.
    std::vector<std::vector<uint8_t>> files(6,
                                            sample::text(70000, 6, sample::LineEnd::CrLf, false));
    const std::vector<uint8_t> expected = packtest::pack(1, files[0]).blocks;
    // The first three members say when and how the delivery stops; the last two are the entries
    // and blocks it must have received by then.
    struct Stop {
        size_t afterEntries, afterBlocks;
        bool throws;
        size_t entries, blocks;
    };
    // ~size_t{0} is the largest value and is never reached. Two entries are 2 * 3 = 6 blocks. Four
    // blocks are one whole entry plus one block of the second, and five are one entry plus two, so
    // one entry is complete in both cases.
    for (const Stop& stop : {Stop{2, ~size_t{0}, false, 2, 6}, Stop{~size_t{0}, 4, false, 1, 4},
                             Stop{~size_t{0}, 5, true, 1, 5}}) {
        for (unsigned threads : {1u, 4u}) {
            codec::FilePacker packer(codec::CompressionMethod::Fast, threads);
            packtest::CollectedRun stopped;
            stopped.stopAfterEntries = stop.afterEntries;
            stopped.stopAfterBlocks = stop.afterBlocks;
            stopped.throwAtStop = stop.throws;
            if (stop.throws) {
                // The exception thrown in the delivery has to come out of packRun in the calling
                // thread, also when workers are busy with other files.
                EXPECT_THROW(packtest::packRun(packer, files, stopped), std::runtime_error);
            } else {
                packtest::packRun(packer, files, stopped);
            }
            // An entry counts when it is finished, so the file that was cut off inside does not
            // appear here.
            EXPECT_EQ(stopped.entries.size(), stop.entries) << threads;
            EXPECT_EQ(stopped.blocks, stop.blocks) << threads;
            packtest::CollectedRun whole;
            // The same packer again, now without a stop: blocks left over from the stopped run
            // would show up as extra or wrong entries.
            packtest::packRun(packer, files, whole);
            ASSERT_EQ(whole.entries.size(), files.size());
            for (const packtest::RunEntry& entry : whole.entries)
                EXPECT_EQ(entry.blocks, expected) << threads;
        }
    }
}

}  // namespace
