// decompressEntry against the reference decoder: valid entries of every
// block kind, the seam (volumes, retries, sink, abort), and damaged data.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "codec/codec.h"
#include "tests/codec/kit/block_builder.h"
#include "tests/codec/kit/decode_check.h"
#include "tests/codec/kit/memory_io.h"

namespace codec_test {
namespace {

using codec::DecodeStatus;
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Text with CR LF line ends and enough repetition to give matches.
Bytes sampleText(std::size_t size, uint32_t seed = 1) {
    static const char* const words[] = {"Archiv ", "Datei ",   "entpacken ",
                                        "Block ",  "Fenster ", "Methode "};
    std::mt19937 random(seed);
    Bytes text;
    while (text.size() < size) {
        const std::string word = words[random() % 6];
        text.insert(text.end(), word.begin(), word.end());
        if (random() % 7 == 0) text.insert(text.end(), {13, 10});
        if (random() % 50 == 0) text.push_back(static_cast<uint8_t>(random()));
    }
    text.resize(size);
    return text;
}

class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        buffers = unpackingBuffers();
        ASSERT_NE(buffers, nullptr);
    }

    // Decodes and checks the verdict and bytes against the reference.
    CodecRun decode(const Bytes& entry, uint32_t fileSize, bool fixedCodes = false,
                    std::vector<std::size_t> cuts = {}) {
        CodecRun run = runDecoder(*buffers, entry, fileSize, fixedCodes, std::move(cuts));
        EXPECT_EQ(differenceFromReference(run, referenceDecode(entry, fileSize, fixedCodes)), "");
        return run;
    }

    CodecRun expectDecodes(const Bytes& entry, const Bytes& expected, bool fixedCodes = false) {
        CodecRun run = decode(entry, static_cast<uint32_t>(expected.size()), fixedCodes);
        EXPECT_EQ(run.result.status, DecodeStatus::Done);
        EXPECT_EQ(run.output, expected);
        return run;
    }

    std::unique_ptr<codec::CodecBuffers> buffers;
};

// A coded block whose code lengths come from its own symbols.
Bytes fitted(std::vector<Symbol> symbols, uint8_t flags = codec::kBlockCompressed,
             std::optional<uint32_t> declared = std::nullopt) {
    CodedBlock block;
    block.symbols = std::move(symbols);
    block.flags = flags;
    block.declaredLength = declared;
    fitCodeLengths(block);
    return codedBlock(block);
}

std::vector<Symbol> operator+(std::vector<Symbol> a, const std::vector<Symbol>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(DecoderTest, StoredBlock) { expectDecodes(storedBlock(bytesOf("Hallo")), bytesOf("Hallo")); }

TEST_F(DecoderTest, StoredBlockOf32000BytesFillsTheBufferExactly) {
    const Bytes data = sampleText(32000);
    const Bytes entry = storedBlock(data);
    ASSERT_EQ(entry.size(), codec::kBlockBufferData);
    expectDecodes(entry, data);
}

TEST_F(DecoderTest, CodedBlockWithLiteralsAndMatches) {
    // Overlapping copies of every short distance, a word-sized one and a long one.
    std::vector<Symbol> symbols = literals("abcdefghij");
    for (uint32_t distance = 1; distance <= 10; ++distance)
        symbols.push_back(match(2 + distance * 3, distance));
    symbols = symbols + literals("xyz") +
              std::vector<Symbol>{match(300, 40), match(706, 1), match(705, 2)};
    const Bytes entry = fitted(symbols);
    const CodecRun run = decode(entry, decodedLength(symbols));
    EXPECT_EQ(run.result.status, DecodeStatus::Done);
    EXPECT_EQ(run.output.size(), decodedLength(symbols));
}

TEST_F(DecoderTest, FirstBlockMayCopyFromTheZeroHistory) {
    // Only matches: no literal table is sent (N = 0).
    expectDecodes(fitted({match(4, 50), match(3, 32003)}), Bytes(7, 0));
}

TEST_F(DecoderTest, DistanceReachingBeforeTheWindowIsDamage) {
    EXPECT_EQ(decode(fitted({match(3, 32004)}), 3).result.status, DecodeStatus::Damaged);
}

TEST_F(DecoderTest, MatchRunningPastTheBlockEndCompletesInTheWindow) {
    // Block 1 declares 5 bytes but its match writes 6; block 2 copies bytes 5
    // and 6 of the previous block half: the spilled 'x', then the zero behind it.
    const Bytes entry = concat({fitted({literal('x'), match(5, 1)}, codec::kBlockCompressed, 5),
                                fitted({match(2, codec::kHistorySize - 5)})});
    expectDecodes(entry, bytesOf(std::string("xxxxxx") + '\0'));
}

TEST_F(DecoderTest, FixedCodeEntry) {
    std::vector<Symbol> symbols = literals(std::string("\x00\x8F\x90\xFF", 4)) + literals("fixed");
    symbols =
        symbols + std::vector<Symbol>{match(706, 1), match(705, 3), match(258, 9), match(2, 32003)};
    const Bytes entry = concat({fixedBlock(symbols), storedBlock(bytesOf("!"))});
    const CodecRun run = decode(entry, decodedLength(symbols) + 1, true);
    EXPECT_EQ(run.result.status, DecodeStatus::Done);
}

TEST_F(DecoderTest, FixedCodeMatchesOfEveryLengthAndDistanceCode) {
    // The first and last distance of every distance code, each reached from
    // far enough into the block, behind every length without extra bits (the
    // decoder takes those with their distance code in one look-up) and one
    // longer length of a rotating code; literals between them keep the
    // output distinct.
    std::vector<Symbol> symbols;
    for (uint32_t i = 0; i < 1200; ++i)
        symbols.push_back(literal(static_cast<uint8_t>(i * 7 + i / 256)));
    uint32_t produced = 1200;
    unsigned longer = 8;
    for (const codec::ExtraBitsCode distanceCode : codec::kDistanceCodes) {
        const uint32_t last = distanceCode.base + (1u << distanceCode.extraBits);
        for (const uint32_t distance :
             {distanceCode.base + 1u, std::min(last, codec::kHistorySize + produced)}) {
            const codec::ExtraBitsCode longCode = codec::kLengthCodes[longer++ % 24];
            std::vector<uint32_t> lengths = {2, 3, 4, 5, 6, 7, 8, 9};
            lengths.push_back(longCode.base + 2 + (1u << longCode.extraBits) - 1);
            for (const uint32_t length : lengths) {
                symbols.push_back(match(length, distance));
                symbols.push_back(literal(static_cast<uint8_t>(produced)));
                produced += length + 1;
            }
        }
    }
    ASSERT_LE(produced, codec::kMaxBlockLength);
    const CodecRun run = decode(fixedBlock(symbols), produced, true);
    EXPECT_EQ(run.result.status, DecodeStatus::Done);
    EXPECT_EQ(run.output.size(), produced);
}

TEST_F(DecoderTest, CrOnlyBlockExpandsEveryCr) {
    // 16000 folded pairs make a block of 16000 bytes and 32000 of output.
    Bytes pairs;
    for (int i = 0; i < 16000; ++i) pairs.insert(pairs.end(), {13, 10});
    expectDecodes(
        fitted({literal(13), match(15999, 1)}, codec::kBlockCompressed | codec::kBlockCrOnly),
        pairs);
    // Any nonzero flags byte is a compressed block; bit 1 alone still expands.
    expectDecodes(fitted(literals("a\rb\r"), codec::kBlockCrOnly), bytesOf("a\r\nb\r\n"));
}

TEST_F(DecoderTest, CrOnlyBlockExpandsCrsAtEveryPlaceOfAStep) {
    // The expansion takes the bytes in steps of 32 and the block's last ones
    // one by one: CRs on the first and last bytes of each half step, a run of
    // CRs longer than a step, blocks ending on a CR, and a block of nearly only
    // CRs, whose output comes nearest to the bytes still to be read.
    struct Case {
        uint32_t length;
        std::function<bool(uint32_t)> isCr;
    };
    const auto atStepEdges = [](uint32_t at) {
        return at % 16 == 0 || at % 16 == 15 || (at >= 200 && at < 240);
    };
    const std::vector<Case> cases = {
        {1, atStepEdges},
        {64, atStepEdges},
        {97, [](uint32_t at) { return at == 96 || at == 63 || at == 64; }},
        {28000, atStepEdges},
        {31999, [](uint32_t at) { return at == 31998; }},
        {16000, [](uint32_t at) { return at < 15950 || at % 3 == 0; }},
    };
    for (const Case& blockCase : cases) {
        Bytes folded;
        Bytes expanded;
        for (uint32_t at = 0; at < blockCase.length; ++at) {
            const uint8_t byte = blockCase.isCr(at) ? 13 : static_cast<uint8_t>('a' + at % 26);
            folded.push_back(byte);
            expanded.push_back(byte);
            if (byte == 13) expanded.push_back(10);
        }
        SCOPED_TRACE(blockCase.length);
        expectDecodes(fitted(literals(folded), codec::kBlockCompressed | codec::kBlockCrOnly),
                      expanded);
    }
}

TEST_F(DecoderTest, EmptyEntryHasNoBlockAndCheckValueZero) {
    const CodecRun run = decode({}, 0);
    EXPECT_EQ(run.result.status, DecodeStatus::Done);
    EXPECT_EQ(run.result.checkValue, 0u);
}

TEST_F(DecoderTest, WholeEntriesOfEveryCoding) {
    struct Case {
        Coding coding;
        bool foldCrLf;
        std::size_t size;
    };
    const Case cases[] = {
        {Coding::Stored, false, 32001}, {Coding::Literals, false, 32000},
        {Coding::Greedy, false, 70000}, {Coding::Greedy, true, 70000},
        {Coding::Fixed, false, 40000},  {Coding::Literals, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.coding));
        const Bytes file = sampleText(c.size);
        const Bytes entry = buildEntry(file, {c.coding, c.foldCrLf});
        const CodecRun run = expectDecodes(entry, file, c.coding == Coding::Fixed);
        // Blocks of 32000 bytes keep the lanes in step with the file offsets.
        codec::CheckValue check;
        check.fold(file);
        EXPECT_EQ(run.result.checkValue, check.value());
    }
}

TEST_F(DecoderTest, BlockCutByTheBufferEndIsDecodedAgainWithoutTrace) {
    // Block B begins so near the end of the first buffer fill that only its
    // description and a few symbols are in it (the tiny block before it lets
    // the decoder expect a short block). B's code sends the all-zero bit
    // pattern to a match of 258 at distance 1, which would spill over B's end
    // into the bytes behind it if bits past the buffer were decoded; block C
    // copies three of those bytes, which must still be block A's 'S'.
    CodedBlock b;
    b.symbols = literals(std::string(100, 'b'));
    b.literalLengthLengths[codec::kLiteralCount + 28] = 1;  // length 258-321: code 0
    b.literalLengthLengths['b'] = 2;                        // code 10
    b.literalLengthLengths['c'] = 2;                        // code 11
    b.distanceLengths[0] = 1;                               // distance 1: code 0
    b.distanceLengths[1] = 1;
    TestBitWriter description;
    writeDescription(description, b.literalLengthLengths, b.distanceLengths);
    const std::size_t bytesOfBInFirstFill = 3 + description.bitCount() / 8 + 5;
    const Bytes tiny = fitted({literal(0)});
    const std::size_t aLength = codec::kBlockBufferData - bytesOfBInFirstFill - tiny.size() - 3;
    const Bytes entry = concat({storedBlock(Bytes(aLength, 'S')), tiny, codedBlock(b),
                                fitted({match(3, codec::kHistorySize - 105)})});
    expectDecodes(entry,
                  concat({Bytes(aLength, 'S'), Bytes(1, 0), Bytes(100, 'b'), bytesOf("SSS")}));
}

TEST_F(DecoderTest, BytesBehindTheBlockEndKeepTheirValues) {
    // Block A leaves distinct bytes behind B's end. B is shaped so that a
    // short match follows two literals that pass the fast loop's end; a
    // match copied in whole words there would overwrite byte 40 behind B.
    // Block C copies bytes 40 and 41 of B's block half; D pads the input.
    Bytes distinct(100);
    for (int i = 0; i < 100; ++i) distinct[i] = static_cast<uint8_t>(i);
    const std::vector<Symbol> b =
        std::vector<Symbol>{literal('a'), match(6, 1), literal('b'), literal('c'), match(2, 2)} +
        literals(std::string(29, 'z'));
    const Bytes entry =
        concat({storedBlock(distinct), fitted(b), fitted({match(2, codec::kHistorySize - 40)}),
                storedBlock(Bytes(50, 'D'))});
    expectDecodes(entry, concat({distinct, bytesOf("aaaaaaabcbc" + std::string(29, 'z')),
                                 Bytes{40, 41}, Bytes(50, 'D')}));
}

TEST_F(DecoderTest, BlockCutAtAnyByteReadsBackAcrossAVolumeChange) {
    const Bytes file = sampleText(600);
    const Bytes entry =
        concat({buildEntry(Bytes(file.begin(), file.begin() + 300), {Coding::Greedy, true}),
                storedBlock(Bytes(file.begin() + 300, file.end()))});
    // Two blocks, coded then stored; the volume ends before byte `cut`.
    for (std::size_t cut = 0; cut <= entry.size(); ++cut) {
        MemorySource source(entry, {cut});
        VectorSink sink;
        codec::EntryProgress progress;
        const auto result = codec::decompressEntry(*buffers, 600, false, source, &sink, progress);
        ASSERT_EQ(result.status, DecodeStatus::Done) << "cut at " << cut;
        ASSERT_EQ(sink.bytes, file) << "cut at " << cut;
    }
}

TEST_F(DecoderTest, FailedReadsAreRetriedFiveTimesInAll) {
    const Bytes entry = storedBlock(bytesOf("retry"));
    for (int failures : {1, 4, 5}) {
        MemorySource source(entry);
        source.failReads(failures, 29);
        VectorSink sink;
        codec::EntryProgress progress;
        const auto result = codec::decompressEntry(*buffers, 5, false, source, &sink, progress);
        if (failures < codec::kReadAttempts) {
            EXPECT_EQ(result.status, DecodeStatus::Done);
            EXPECT_EQ(sink.bytes, bytesOf("retry"));
        } else {
            EXPECT_EQ(result.status, DecodeStatus::ReadFailed);
            EXPECT_EQ(result.error, 29);
            EXPECT_EQ(source.readCalls(), codec::kReadAttempts);
        }
    }
}

TEST_F(DecoderTest, SinkFailuresAndTestMode) {
    const Bytes entry = storedBlock(bytesOf("output"));
    codec::EntryProgress progress;
    {
        MemorySource source(entry);
        VectorSink full(3);
        EXPECT_EQ(codec::decompressEntry(*buffers, 6, false, source, &full, progress).status,
                  DecodeStatus::DiskFull);
    }
    {
        MemorySource source(entry);
        VectorSink failing(SIZE_MAX, 5);
        const auto result = codec::decompressEntry(*buffers, 6, false, source, &failing, progress);
        EXPECT_EQ(result.status, DecodeStatus::WriteFailed);
        EXPECT_EQ(result.error, 5);
    }
    {
        MemorySource source(entry);
        const auto result = codec::decompressEntry(*buffers, 6, false, source, nullptr, progress);
        EXPECT_EQ(result.status, DecodeStatus::Done);
        codec::CheckValue check;
        check.fold(bytesOf("output"));
        EXPECT_EQ(result.checkValue, check.value());
    }
}

TEST_F(DecoderTest, ProgressAfterEveryBlockAndAbortBetweenBlocks) {
    const Bytes entry = concat(
        {storedBlock(bytesOf("one")), fitted(literals("t\rwo"), 3), storedBlock(bytesOf("three"))});
    {
        MemorySource source(entry);
        CountingProgress progress;
        EXPECT_EQ(codec::decompressEntry(*buffers, 13, false, source, nullptr, progress).status,
                  DecodeStatus::Done);
        EXPECT_EQ(progress.blocks, 3);
        EXPECT_EQ(progress.bytes, 13u);  // block sizes after CR expansion
    }
    {
        MemorySource source(entry);
        CountingProgress progress(1);
        VectorSink sink;
        const auto result = codec::decompressEntry(*buffers, 13, false, source, &sink, progress);
        EXPECT_EQ(result.status, DecodeStatus::Aborted);
        EXPECT_EQ(sink.bytes, bytesOf("one"));
    }
}

// ---- Damaged data ---------------------------------------------------------

// A block description sending the given tables with every code length
// symbol 4 bits long (symbol v is then sent as the 4-bit code v).
void writeFlatCodeLengthCode(TestBitWriter& w) {
    w.bits(15, 4);                              // H: code length symbols 0..15 are sent
    for (int i = 0; i < 16; ++i) w.bits(4, 4);  // each with a 4-bit code
}

struct DamageCase {
    const char* name;
    std::function<Bytes()> entry;
    uint32_t fileSize;
};

const DamageCase kDamageCases[] = {
    {"stored block of length 0",
     [] {
         return concat({storedBlock({}), storedBlock(bytesOf("ab"))});
     },
     2},
    {"compressed block of length 0",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 0);  // flags, declared length 0
         return w.blockBytes();
     },
     1},
    {"declared length above 32000",
     [] { return fitted(literals("a"), codec::kBlockCompressed, 32001); }, 32001},
    {"stored block longer than the entry's data",
     [] {
         Bytes block = storedBlock(Bytes(100, 'x'));
         block.resize(50);
         return block;
     },
     100},
    {"entry ends before its file size", [] { return storedBlock(bytesOf("short")); }, 6},
    {"last block reaches past the bytes read (stale buffer bytes behind them)",
     [] {
         Bytes second = storedBlock(Bytes(100, 'y'));
         second.resize(10);
         return concat({storedBlock(Bytes(32000, 'x')), second});
     },
     32100},
    {"coded last block cut short after a full buffer",
     [] {
         Bytes second = fitted(literals("a fairly long line of literal text"));
         second.resize(second.size() - 1);
         return concat({storedBlock(Bytes(32000, 'x')), second});
     },
     32034},
    {"block produces more than the file size", [] { return storedBlock(bytesOf("toolong")); }, 3},
    {"code length code over-fills its code space",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 1);  // flags, length 1
         w.bits(15, 4);                                    // H = 15
         for (int i = 0; i < 16; ++i) w.bits(1, 4);        // sixteen codes of 1 bit
         return w.blockBytes();
     },
     1},
    {"literal code over-fills its code space",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 1);  // flags, length 1
         writeFlatCodeLengthCode(w);
         w.bits(0, 6);                                 // D = 0: no distance codes
         w.bits(0, 6);                                 // C = 0: no length codes
         w.bits(3, 9);                                 // N = 3 literals
         w.bits(0, 4);                                 // base 0
         for (int i = 0; i < 3; ++i) w.huffman(1, 4);  // three literals of 1 bit
         w.bits(0, 1);                                 // literal 0
         return w.blockBytes();
     },
     1},
    {"code longer than 16 bits",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 1);  // flags, length 1
         writeFlatCodeLengthCode(w);
         w.bits(0, 6);     // D = 0
         w.bits(0, 6);     // C = 0
         w.bits(2, 9);     // N = 2 literals
         w.bits(15, 4);    // base 15
         w.huffman(1, 4);  // literal 0: length 16
         w.huffman(2, 4);  // literal 1: length 17
         w.bits(0, 16);    // literal 0
         return w.blockBytes();
     },
     1},
    {"more distance codes than the alphabet",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 1);  // flags, length 1
         writeFlatCodeLengthCode(w);
         w.bits(33, 6);  // D = 33
         return w.blockBytes();
     },
     1},
    {"more length codes than the alphabet",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 1);  // flags, length 1
         writeFlatCodeLengthCode(w);
         w.bits(0, 6);   // D = 0
         w.bits(33, 6);  // C = 33
         return w.blockBytes();
     },
     1},
    {"more literals than the alphabet",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 1);  // flags, length 1
         writeFlatCodeLengthCode(w);
         w.bits(0, 6);    // D = 0
         w.bits(0, 6);    // C = 0
         w.bits(257, 9);  // N = 257
         return w.blockBytes();
     },
     1},
    {"bits of an incomplete code that lead nowhere",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 1);  // flags, length 1
         writeFlatCodeLengthCode(w);
         w.bits(0, 6);     // D = 0
         w.bits(0, 6);     // C = 0
         w.bits(1, 9);     // N = 1: literal 0 only
         w.bits(0, 4);     // base 0
         w.huffman(1, 4);  // literal 0: length 1, code 0
         w.bits(1, 1);     // bit 1: no code
         return w.blockBytes();
     },
     1},
    {"length code without distance codes",
     [] {
         TestBitWriter w;
         writeBlockHeader(w, codec::kBlockCompressed, 2);  // flags, length 2
         writeFlatCodeLengthCode(w);
         w.bits(0, 6);     // D = 0
         w.bits(1, 6);     // C = 1: length code 0
         w.bits(0, 4);     // base 0
         w.huffman(1, 4);  // length code 0: 1 bit
         w.bits(0, 9);     // N = 0
         w.bits(0, 1);     // length code 0 (length 2); its distance cannot be decoded
         return w.blockBytes();
     },
     2},
    {"match copy leaving the window",
     [] {
         return fitted({literal('a'), match(32769, 1)}, codec::kBlockCompressed, 32000);
     },
     32000},
    {"CR-only block expanding past one chunk of 32000 bytes",
     [] {
         return fitted(literals(Bytes(16001, 13)), codec::kBlockCompressed | codec::kBlockCrOnly);
     },
     32002},
    {"symbols need more bits than the block has",
     [] {
         Bytes block = fitted(literals("abcdefgh"));
         block.pop_back();
         return block;
     },
     8},
};

TEST_F(DecoderTest, DamagedDataIsReportedAsDamage) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.entry(), c.fileSize).result.status, DecodeStatus::Damaged);
    }
}

TEST_F(DecoderTest, EntryCutAtAnyPositionIsDamage) {
    const Bytes file = sampleText(3000);
    const Bytes entry = buildEntry(file, {Coding::Greedy, true});
    for (std::size_t size = 0; size < entry.size(); ++size) {
        const Bytes cut(entry.begin(), entry.begin() + size);
        ASSERT_EQ(decode(cut, 3000).result.status, DecodeStatus::Damaged) << "cut to " << size;
    }
}

TEST_F(DecoderTest, FlippedBitsAgreeWithTheReference) {
    const Bytes file = sampleText(2000, 7);
    for (Coding coding : {Coding::Greedy, Coding::Fixed}) {
        const Bytes entry = buildEntry(file, {coding, false});
        for (std::size_t bit = 0; bit < entry.size() * 8; bit += 5) {
            Bytes flipped = entry;
            flipped[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
            const bool fixed = coding == Coding::Fixed;
            const CodecRun run = runDecoder(*buffers, flipped, 2000, fixed);
            ASSERT_EQ(differenceFromReference(run, referenceDecode(flipped, 2000, fixed)), "")
                << "bit " << bit;
        }
    }
}

}  // namespace
}  // namespace codec_test
