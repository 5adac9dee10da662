// The encoder's parts: code lengths and their tie rules, the one-step code
// lookups, the match limit, blocks whose tables the stream cannot carry.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "codec/block_encoder.h"
#include "codec/parse.h"
#include "tests/codec/reference_packer.h"
#include "tests/codec/sample_data.h"

namespace {

using codec::SymbolOrder;

// The frequencies come by value, so the caller's table stays intact for a later run of the
// reference, and lengths is sized first to hold one entry per symbol.
std::vector<uint8_t> lengthsOf(std::vector<uint32_t> frequencies, SymbolOrder order) {
    std::vector<uint8_t> lengths(frequencies.size());
    codec::buildCodeLengths(frequencies, lengths, order);
    return lengths;
}

TEST(BuildCodeLengths, TiesFollowTheInsertionOrderOfTheAlphabet) {
    struct Case {
        std::vector<uint32_t> frequencies;
        SymbolOrder order;
        std::vector<uint8_t> lengths;
    };
    // Traced for {1, 1, 2, 2} ascending: symbol 1 stands before 0, and 3 before 2. Symbols 1 and 0
    // join to a node of 2, which goes in front of 3; that node and 3 join to 4; symbol 2, now
    // first, joins last. This gives 3, 3, 1, 2, and descending insertion swaps the roles of 2 and
    // 3. A lone used symbol still gets length 1, not 0.
    const Case cases[] = {
        {{0, 0, 0}, SymbolOrder::Ascending, {0, 0, 0}},
        {{0, 7, 0}, SymbolOrder::Descending, {0, 1, 0}},
        {{3, 0, 5}, SymbolOrder::Ascending, {1, 0, 1}},
        // Equal frequencies: the later-inserted symbol stands first and is merged first.
        {{1, 1, 2, 2}, SymbolOrder::Ascending, {3, 3, 1, 2}},
        {{1, 1, 2, 2}, SymbolOrder::Descending, {3, 3, 2, 1}},
        // A new node goes in front of listed nodes of equal frequency.
        {{1, 1, 2}, SymbolOrder::Ascending, {2, 2, 1}},
        {{1, 2, 4, 8, 16}, SymbolOrder::Descending, {4, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(lengthsOf(c.frequencies, c.order), c.lengths);
}

// Tables of every alphabet's size, sparse to full, with frequencies drawn from
// small ranges (ties everywhere, joins equal to leaves and to earlier joins) or
// wide ones, against the sorted linked list.
TEST(BuildCodeLengths, AgreesWithTheSortedListOnTablesFullOfTies) {
    std::mt19937 random(14);
    for (int round = 0; round < 600; ++round) {
        // Sizes repeat after 3 rounds and ranges after 5, so 15 rounds pair each size with each
        // range, and 600 rounds do so 40 times.
        const std::size_t size = round % 3 == 0 ? 290 : round % 3 == 1 ? 32 : 16;
        const uint32_t range = std::array<uint32_t, 5>{1, 2, 4, 50, 100000}[round % 5];
        // A percentage from 0 to 100 inclusive: 0 leaves the table empty and 100 uses all symbols,
        // because random() % 100 is at most 99.
        const uint32_t density = random() % 101;
        std::vector<uint32_t> frequencies(size);
        for (uint32_t& f : frequencies) f = random() % 100 < density ? 1 + random() % range : 0;
        for (const bool ascending : {true, false}) {
            const std::vector<uint8_t> lengths = lengthsOf(
                frequencies, ascending ? SymbolOrder::Ascending : SymbolOrder::Descending);
            const std::vector<int> expected = reference::buildCodeLengths(frequencies, ascending);
            ASSERT_EQ(std::vector<int>(lengths.begin(), lengths.end()), expected)
                << "round " << round << (ascending ? " ascending" : " descending");
        }
    }
}

TEST(CodeLookup, OneStepCodesEqualTheComparisonScans) {
    // The index is the length minus 2, so 0 stands for length 2; below, it is the distance minus
    // 1.
    for (uint32_t lengthMinus2 = 0; lengthMinus2 < codec::kLengthSlotTableSize; ++lengthMinus2)
        ASSERT_EQ(codec::fastLengthCode(lengthMinus2),
                  codec::lengthCodeOf(static_cast<uint16_t>(lengthMinus2)))
            << lengthMinus2;
    for (uint32_t distanceMinus1 = 0; distanceMinus1 < codec::kDistanceSlotTableSize;
         ++distanceMinus1)
        ASSERT_EQ(codec::fastDistanceCode(distanceMinus1),
                  codec::distanceCodeOf(static_cast<uint16_t>(distanceMinus1)))
            << distanceMinus1;
}

// Positions in parse refer to finder's window, so the two travel together. end is a window
// position one past the data, not a length.
struct ParsedBlock {
    std::unique_ptr<codec::MatchFinder> finder = std::make_unique<codec::MatchFinder>();
    std::unique_ptr<codec::BlockParse> parse = std::make_unique<codec::BlockParse>();
    uint32_t end = 0;
};

// A file's first block, parsed by the given method.
ParsedBlock parseFirstBlock(const std::vector<uint8_t>& data, int method) {
    ParsedBlock b;
    // The block's bytes and its end must be in place before the heads or chains are prepared, and
    // these before the parse; the method's parameters decide which of the two is needed.
    b.finder->resetForFile();
    std::copy(data.begin(), data.end(), b.finder->window + codec::kBlockStart);
    b.end = codec::kBlockStart + static_cast<uint32_t>(data.size());
    const codec::MethodParameters& parameters = codec::kMethodParameters[method];
    if (parameters.chains) {
        b.finder->prepareChains(true, b.end);
    } else {
        b.finder->prepareHeads(true);
    }
    codec::parseBlock(*b.finder, parameters, b.end, 0, *b.parse);
    return b;
}

TEST(MatchLimit, AfterTheLastMatchEveryPositionIsALiteral) {
    for (int method : {1, 2, 3, 4}) {
        const ParsedBlock b = parseFirstBlock(sample::shortMatches(32000, 1), method);
        ASSERT_EQ(b.parse->matchCount, codec::kMaxMatches) << method;
        const codec::MatchRecord& last = b.parse->matches[codec::kMaxMatches - 1];
        // lengthMinus2 + 2 is the match length, so a match at position 100 with lengthMinus2 = 1
        // ends before 103. What remains up to end comes after the last match.
        const uint32_t literalsAfter = b.end - (last.position + last.lengthMinus2 + 2u);
        uint32_t literalCount = 0;
        for (uint32_t byte = 0; byte < 256; ++byte)
            literalCount += b.parse->literalLengthFrequencies[byte];
        uint32_t covered = 0;
        for (uint32_t i = 0; i < b.parse->matchCount; ++i)
            covered += b.parse->matches[i].lengthMinus2 + 2u;
        // Literals and match lengths together must account for each input byte once, including the
        // bytes after the limit.
        EXPECT_EQ(literalCount + covered, 32000u) << method;
        EXPECT_GT(literalsAfter, 1000u) << method;
        // The list is closed by kMatchListEnd in the slot after the last match, so matches needs
        // room for kMaxMatches + 1 records.
        EXPECT_EQ(b.parse->matches[codec::kMaxMatches].position, codec::kMatchListEnd);
    }
}

TEST(MatchLimit, LastPositionOfABlockIsNeverAMatch) {
    for (int method = 1; method <= 4; ++method) {
        const ParsedBlock b = parseFirstBlock(std::vector<uint8_t>(5, 'x'), method);
        // A match covers at least 2 bytes, so one starting at end - 1 would reach past the block.
        for (uint32_t i = 0; i < b.parse->matchCount; ++i)
            EXPECT_LT(b.parse->matches[i].position, b.end - 1) << method;
    }
}

// Literals with Fibonacci frequencies: n symbols need codes of n - 1 bits.
codec::BlockParse fibonacciLiterals(uint32_t symbols, std::vector<uint8_t>& window, uint32_t& end) {
    codec::BlockParse parse;
    parse.literalLengthFrequencies.fill(0);
    parse.distanceFrequencies.fill(0);
    parse.matchCount = 0;
    parse.matches[0].position = codec::kMatchListEnd;
    window.assign(codec::kWindowSize + codec::kWindowSlack, 0);
    end = codec::kBlockStart;
    uint32_t a = 1, b = 0;  // 1, 1, 2, 3, 5, ...
    for (uint32_t symbol = 0; symbol < symbols; ++symbol) {
        parse.literalLengthFrequencies[symbol] = a;
        // The window gets as many copies of the symbol as its frequency says, so bytes and table
        // agree: 16 symbols give 2583 bytes, 17 give 4180.
        for (uint32_t i = 0; i < a; ++i) window[end++] = static_cast<uint8_t>(symbol);
        const uint32_t next = a + b;
        b = a;
        a = next;
    }
    return parse;
}

TEST(StoredFallback, TablesTheDescriptionCannotCarryAreStored) {
    std::vector<uint8_t> buffer(codec::kBlockBufferSize);
    for (uint32_t symbols : {16u, 17u}) {
        std::vector<uint8_t> window;
        uint32_t end = 0;
        const codec::BlockParse parse = fibonacciLiterals(symbols, window, end);
        const uint32_t byteIndex = codec::encodeBlock(window.data(), end, parse, buffer);
        // 16 symbols: lengths 1..15 fit one description; 17 need 1..16, sixteen values.
        if (symbols == 16) {
            EXPECT_LT(byteIndex, end - codec::kBlockStart);
        } else {
            EXPECT_EQ(byteIndex, codec::kStoredMark);
        }
    }
}

}  // namespace
