#include "codec/block_decoder.h"

#include <cstring>
#include <memory>

#include "codec/load_little_endian.h"

namespace codec {

namespace {

// The unread bits of a block: `bits` holds `count` of them, the next lowest;
// the bits above `count` are always zero.
struct BitStream {
    const uint8_t* begin;  // the block's first header byte
    const uint8_t* next;
    const uint8_t* end;  // past the last byte actually read
    uint64_t bits = 0;
    uint8_t count = 0;       // 0 to 63; eight bits wide, so an entry's low byte comes off unmasked
    uint32_t zeroBytes = 0;  // bytes supplied as zero past the end

    // Room for one bulk refill.
    static constexpr ptrdiff_t kRefillBytes = 8;

    // Needs kRefillBytes readable bytes at next; leaves 56 to 63 bits.
    void refillFast() {
        bits |= loadLittleEndian64(next) << count;
        next += (63u - count) >> 3;
        count |= 56;
    }

    // Byte by byte, with zeros past the end; leaves 56 to 63 bits.
    void refillChecked() {
        while (count < 56) {
            uint64_t byte = 0;
            if (next != end) byte = *next++;
            else ++zeroBytes;
            bits |= byte << count;
            count += 8;
        }
    }

    void consume(unsigned n) {
        bits >>= n;
        count -= n;
    }

    uint32_t take(unsigned n) {
        const uint32_t value = static_cast<uint32_t>(bits & ((uint64_t{1} << n) - 1));
        consume(n);
        return value;
    }

    // A field of up to 16 bits, refilling as needed.
    uint32_t get(unsigned n) {
        if (count < n) refillChecked();
        return take(n);
    }

    // Whether bits past the input have been taken: the block may go on there.
    bool overrun() const { return zeroBytes * 8 > count; }

    // The byte that holds the next unread bit, counted from the block header.
    uint64_t byteIndex() const {
        return ((static_cast<uint64_t>(next - begin) + zeroBytes) * 8 - count) >> 3;
    }
};

// The entry of the code at the front of the stream, a sub-table pointer
// resolved (its main-table bits are consumed then); needs 16 bits.
inline uint32_t lookUp(BitStream& s, uint32_t entry, const uint32_t* table) {
    if (entry & kEntrySubTable) [[unlikely]] {
        s.consume(entryConsumed(entry));
        entry = table[entryValue(entry) + (s.bits & ((1u << entrySubTableBits(entry)) - 1))];
    }
    return entry;
}

inline uint32_t lookUp(BitStream& s, const uint32_t* table, unsigned tableBits) {
    return lookUp(s, table[s.bits & ((1u << tableBits) - 1)], table);
}

// Consumes the entry's codeword and extra bits; returns its value with them.
// The consumed bits are what the shift dropped: the bits before it with the
// remaining ones, shifted back, cleared.
inline uint32_t consumeEntry(BitStream& s, uint32_t entry) {
    const uint64_t before = s.bits;
    const unsigned consumed = entryConsumed(entry);
    s.consume(consumed);
    return entryValueWithExtra(entry, before ^ (s.bits << consumed));
}

// Forward copy one byte after another: a distance shorter than the length
// repeats the bytes just written.
inline void copyMatchExact(uint8_t* out, uint32_t distance, uint32_t length) {
    const uint8_t* source = out - distance;
    for (uint32_t i = 0; i < length; ++i) out[i] = source[i];
}

// Moves `Size` bytes (at most 16) by loading them before storing, which
// stays right when the two ranges overlap.
template <std::size_t Size>
inline void moveChunk(uint8_t* to, const uint8_t* from) {
    uint8_t chunk[Size];
    std::memcpy(chunk, from, Size);
    std::memcpy(to, chunk, Size);
}

// The same result in rounds of whole words; may write up to 63 bytes past
// the match, which the caller guarantees to lie before the block end (they
// are overwritten by the symbols that follow). A far match takes 64 bytes
// before it tests its length, so that the common short ones do not depend
// on a branch that varies with it.
inline void copyMatchFast(uint8_t* out, uint32_t distance, uint32_t length) {
    const uint8_t* source = out - distance;
    uint8_t* const stop = out + length;
    if (distance >= 32) {
        std::memcpy(out, source, 32);  // 32 bytes apart at least: no overlap
        std::memcpy(out + 32, source + 32, 32);
        out += 64;
        source += 64;
        while (out < stop) {
            std::memcpy(out, source, 32);
            out += 32;
            source += 32;
        }
    } else if (distance >= length) {
        // The match itself does not overlap (length < 32): load 32, then store.
        uint8_t low[16], high[16];
        std::memcpy(low, source, 16);
        std::memcpy(high, source + 16, 16);
        std::memcpy(out, low, 16);
        std::memcpy(out + 16, high, 16);
    } else if (distance >= 16) {
        do {
            moveChunk<16>(out, source);
            out += 16;
            source += 16;
        } while (out < stop);
    } else if (distance >= 8) {
        do {
            moveChunk<8>(out, source);
            out += 8;
            source += 8;
        } while (out < stop);
    } else if (distance == 1) {
        std::memset(out, source[0], length);
    } else {
        copyMatchExact(out, distance, length);
    }
}

// Damage found while the stream was already being fed zeros past the input
// may only mean that the block goes on beyond it.
#define CHECK(condition)                                                                          \
    do {                                                                                          \
        if (!(condition)) [[unlikely]]                                                            \
            return {s.zeroBytes > 0 ? BlockDecodeResult::Truncated : BlockDecodeResult::Damaged}; \
    } while (false)

// Reads the three tables of a dynamic block and builds their decoders.
bool readTableDescription(BitStream& s, DecodeTables& tables) {
    std::array<uint8_t, kCodeLengthSymbols> codeLengthLengths{};
    const unsigned highest = s.get(4);
    for (unsigned symbol = 0; symbol <= highest; ++symbol)
        codeLengthLengths[symbol] = static_cast<uint8_t>(s.get(4));
    uint32_t* const codeLengthTable = tables.literalLength.data();
    if (!buildDecodeTable(codeLengthLengths, codeLengthSymbolEntries(), kCodeLengthTableBits,
                          kLongestCodeLengthCode, tables.literalLength))
        return false;

    // One sent table: a count of `countBits`, then a base and that many code
    // length symbols; 0 means "not coded", v means length v + base.
    auto readLengths = [&](unsigned countBits, std::span<uint8_t> lengths) {
        const unsigned sent = s.get(countBits);
        if (sent > lengths.size()) return false;
        if (sent == 0) return true;
        const unsigned base = s.get(4);
        for (unsigned i = 0; i < sent; ++i) {
            if (s.count < kLongestCodeLengthCode) s.refillChecked();
            const uint32_t entry = lookUp(s, codeLengthTable, kCodeLengthTableBits);
            if (entry & kEntryInvalid) return false;
            const unsigned symbol = consumeEntry(s, entry);
            lengths[i] = static_cast<uint8_t>(symbol == 0 ? 0 : symbol + base);
        }
        return true;
    };
    std::array<uint8_t, kDistanceCodeCount> distanceLengths{};
    std::array<uint8_t, kLiteralLengthSymbols> literalLengthLengths{};
    if (!readLengths(6, distanceLengths) ||
        !readLengths(6, std::span(literalLengthLengths).subspan(kLiteralCount)) ||
        !readLengths(9, std::span(literalLengthLengths).first(kLiteralCount)))
        return false;
    return buildDecodeTable(distanceLengths, distanceSymbolEntries(), kDistanceTableBits,
                            kMaxCodeLength, tables.distance) &&
           buildDecodeTable(literalLengthLengths, literalLengthSymbolEntries(),
                            kLiteralLengthTableBits, kMaxCodeLength, tables.literalLength);
}

}  // namespace

namespace {

// The fixed code's tables, built at the first use (an entry of many small blocks would
// otherwise spend more on them than on its symbols).
struct FixedTables {
    DecodeTables codes;
    std::array<uint32_t, 1u << kFixedMatchTableBits> matches;
};

const FixedTables& fixedTables() {
    static const std::unique_ptr<const FixedTables> tables = [] {
        auto built = std::make_unique<FixedTables>();
        buildDecodeTable(fixedLiteralLengthCode().lengths, literalLengthSymbolEntries(),
                         kLiteralLengthTableBits, kMaxCodeLength, built->codes.literalLength);
        buildDecodeTable(fixedDistanceCode().lengths, distanceSymbolEntries(), kDistanceTableBits,
                         kMaxCodeLength, built->codes.distance);
        buildFixedMatchTable(built->codes.literalLength, built->codes.distance, built->matches);
        return built;
    }();
    return *tables;
}

}  // namespace

// Variable shifts dominate the symbol loops; where the processor has BMI2
// they take one instruction each, so a second build of the function is
// chosen at load time there.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HBX_MULTIVERSION __attribute__((target_clones("default", "bmi2")))
#else
#define HBX_MULTIVERSION
#endif

namespace {

// The block decoder of either kind of code, built for each (see decodeBlock).
template <bool FixedCodes>
[[gnu::always_inline]] inline BlockDecodeResult decodeBlockOf(
    std::span<const uint8_t> input, uint32_t length, DecodeTables& tables,
    std::span<uint8_t, kWindowSize> window) {
    BitStream description{input.data(), input.data() + kBlockHeaderSize,
                          input.data() + input.size()};
    if (!FixedCodes && !readTableDescription(description, tables))
        return {description.zeroBytes > 0 ? BlockDecodeResult::Truncated
                                          : BlockDecodeResult::Damaged};
    // A copy whose address never escapes, so that it lives in registers.
    BitStream s = description;

    const DecodeTables& used = FixedCodes ? fixedTables().codes : tables;
    const uint32_t* const literalLength = used.literalLength.data();
    const uint32_t* const distances = used.distance.data();
    uint8_t* const windowStart = window.data();
    uint8_t* const windowEnd = window.data() + window.size();
    uint8_t* out = windowStart + kBlockStart;
    uint8_t* const blockEnd = out + length;

    // Fast loop. Each round starts with at least 56 bits in the buffer and
    // the main-table entry of the next code already looked up, refills after
    // every symbol (and between a length and its distance when needed) and
    // looks the following code up before it copies a match. A match copied in
    // whole words must end 64 bytes before the block end, so that its overrun
    // is overwritten later. The fixed code's main table is its match table:
    // the entry of a match of the commonest lengths holds the distance code too.
    constexpr ptrdiff_t kInputMargin = 2 * BitStream::kRefillBytes;
    constexpr ptrdiff_t kOutputMargin = 64;
    constexpr unsigned kMainBits = FixedCodes ? kFixedMatchTableBits : kLiteralLengthTableBits;
    constexpr uint32_t kMainMask = (1u << kMainBits) - 1;
    const uint32_t* const mainTable = FixedCodes ? fixedTables().matches.data() : literalLength;
    constexpr unsigned kLongestDistanceBits = kMaxCodeLength + kDistanceCodes.back().extraBits;
    uint8_t* const fastEnd = length > kOutputMargin ? blockEnd - kOutputMargin : out;
    const uint8_t* const fastInputEnd =
        input.size() >= kInputMargin ? s.end - kInputMargin : s.begin;
    if (s.next <= fastInputEnd) s.refillFast();
    uint32_t next = mainTable[s.bits & kMainMask];
    while (out < fastEnd && s.next <= fastInputEnd) {
        // The fixed code has no sub-tables.
        uint32_t entry = FixedCodes ? next : lookUp(s, next, literalLength);
        if (entry & kEntryLiteral) {
            s.consume(entryConsumed(entry));
            *out++ = static_cast<uint8_t>(entryValue(entry));
            next = mainTable[s.bits & kMainMask];
            s.refillFast();
            // A second literal fits the round's margins as a match would.
            if (next & kEntryLiteral) {
                s.consume(entryConsumed(next));
                *out++ = static_cast<uint8_t>(entryValue(next));
                next = mainTable[s.bits & kMainMask];
                s.refillFast();
            }
            continue;
        }
        // An invalid entry of either table is left to the bounds tests below.
        // Short length codes leave enough bits for the distance and the next
        // look-up, so the refill between them is rarely needed.
        uint32_t matchLength, distance;
        if (FixedCodes && (entry & kEntryMatch)) {
            const uint64_t before = s.bits;
            const unsigned consumed = entryConsumed(entry);
            s.consume(consumed);
            matchLength = fixedMatchLength(entry) + 2;
            distance =
                entryValue(entry) + 1 +
                static_cast<uint32_t>((before ^ (s.bits << consumed)) >> kFixedMatchTableBits);
        } else {
            matchLength = consumeEntry(s, entry) + 2;
            if (s.count < kLongestDistanceBits + kMainBits) [[unlikely]]
                s.refillFast();
            entry = lookUp(s, distances, kDistanceTableBits);
            distance = consumeEntry(s, entry) + 1;
        }
        CHECK(distance <= static_cast<uint32_t>(out - windowStart));
        next = mainTable[s.bits & kMainMask];
        s.refillFast();
        if (static_cast<ptrdiff_t>(matchLength) <= fastEnd - out) {
            copyMatchFast(out, distance, matchLength);
        } else {
            CHECK(matchLength <= static_cast<uint32_t>(windowEnd - out));
            copyMatchExact(out, distance, matchLength);
        }
        out += matchLength;
    }

    // Checked loop for the rest of the block. Nothing decoded from bits past
    // the input is written: a match of such bits could spill over the block
    // end into bytes a second attempt with more input would not rewrite.
    while (out < blockEnd) {
        s.refillChecked();
        uint32_t entry = lookUp(s, literalLength, kLiteralLengthTableBits);
        const uint32_t value = consumeEntry(s, entry);
        if (s.overrun()) return {BlockDecodeResult::Truncated};
        if (entry & kEntryLiteral) {
            *out++ = static_cast<uint8_t>(value);
            continue;
        }
        CHECK(!(entry & kEntryInvalid));
        const uint32_t matchLength = value + 2;
        s.refillChecked();
        entry = lookUp(s, distances, kDistanceTableBits);
        CHECK(!(entry & kEntryInvalid));
        const uint32_t distance = consumeEntry(s, entry) + 1;
        if (s.overrun()) return {BlockDecodeResult::Truncated};
        CHECK(distance <= static_cast<uint32_t>(out - windowStart));
        CHECK(matchLength <= static_cast<uint32_t>(windowEnd - out));
        copyMatchExact(out, distance, matchLength);
        out += matchLength;
    }

    // The block ends with the byte that holds the next free bit, which must
    // be one of the bytes read.
    const uint64_t lastByte = s.byteIndex();
    CHECK(lastByte < input.size());
    return {BlockDecodeResult::Decoded, static_cast<uint32_t>(lastByte + 1)};
}

HBX_MULTIVERSION
BlockDecodeResult decodeFixedCodeBlock(std::span<const uint8_t> input, uint32_t length,
                                       DecodeTables& tables,
                                       std::span<uint8_t, kWindowSize> window) {
    return decodeBlockOf<true>(input, length, tables, window);
}

HBX_MULTIVERSION
BlockDecodeResult decodeBlockCodeBlock(std::span<const uint8_t> input, uint32_t length,
                                       DecodeTables& tables,
                                       std::span<uint8_t, kWindowSize> window) {
    return decodeBlockOf<false>(input, length, tables, window);
}

}  // namespace

BlockDecodeResult decodeBlock(std::span<const uint8_t> input, uint32_t length, bool fixedCodes,
                              DecodeTables& tables, std::span<uint8_t, kWindowSize> window) {
    return fixedCodes ? decodeFixedCodeBlock(input, length, tables, window)
                      : decodeBlockCodeBlock(input, length, tables, window);
}

#undef CHECK
#undef HBX_MULTIVERSION

}  // namespace codec
