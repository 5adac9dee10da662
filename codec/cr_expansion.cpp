#include "codec/cr_expansion.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace codec {

namespace {

// A search and a copy per line.
uint8_t* expandCrsByRuns(const uint8_t* from, const uint8_t* const end, uint8_t* to) {
    const auto* cr = static_cast<const uint8_t*>(std::memchr(from, 13, end - from));
    while (cr != nullptr) {
        std::memcpy(to, from, cr + 1 - from);
        to += cr + 1 - from;
        *to++ = 10;
        from = cr + 1;
        cr = static_cast<const uint8_t*>(std::memchr(from, 13, end - from));
    }
    std::memcpy(to, from, end - from);
    return to + (end - from);
}

#if defined(__SSE2__)
// 32 bytes in two SSE2 registers.
struct Sse2Chunk {
    static constexpr std::ptrdiff_t kSize = 32;
    __m128i low, high;

    explicit Sse2Chunk(const uint8_t* from)
        : low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))),
          high(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16))) {}
    uint64_t crBits() const {
        const __m128i crs = _mm_set1_epi8(13);
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, crs))) |
               static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, crs))) << 16;
    }
    void store(uint8_t* to) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
    }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HBX_EXPAND_AVX2
// 64 bytes in two AVX2 registers, for processors that have them.
struct Avx2Chunk {
    static constexpr std::ptrdiff_t kSize = 64;
    __m256i low, high;

    [[gnu::target("avx2")]] explicit Avx2Chunk(const uint8_t* from)
        : low(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))),
          high(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32))) {}
    [[gnu::target("avx2")]] uint64_t crBits() const {
        const __m256i crs = _mm256_set1_epi8(13);
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, crs))) |
               uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, crs)))}
                   << 32;
    }
    [[gnu::target("avx2")]] void store(uint8_t* to) const {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), high);
    }
};
#endif

// Text lines are short, so a call per line (memchr, memcpy) costs more than
// the bytes: this takes a chunk of bytes a step, a bitmap of their CRs, and
// copies each run up to a CR, and the rest behind the last one, as a whole
// chunk; what a chunk copy writes beyond its run is rewritten by the next
// copy. A copy writes a chunk from its run's output place, which falls
// behind the input by one more byte per CR: the loop keeps that distance at
// two chunks or more so that no copy overwrites bytes still to be read, and
// leaves the block's last bytes (fewer than two chunks, where chunk copies
// would read beyond the block) to the run-by-run copy.
template <class Chunk>
[[gnu::always_inline]] inline uint8_t* expandCrsByChunks(const uint8_t* from,
                                                         const uint8_t* const end, uint8_t* to) {
    while (end - from >= 2 * Chunk::kSize && from - to >= 2 * Chunk::kSize) {
        const Chunk chunk(from);
        uint64_t crBits = chunk.crBits();
        if (crBits == 0) {
            chunk.store(to);
            to += Chunk::kSize;
        } else {
            const uint8_t* run = from;
            do {
                const uint8_t* const cr = from + std::countr_zero(crBits);
                Chunk(run).store(to);
                to += cr + 1 - run;
                *to++ = 10;
                run = cr + 1;
                crBits &= crBits - 1;
            } while (crBits != 0);
            Chunk(run).store(to);
            to += from + Chunk::kSize - run;
        }
        from += Chunk::kSize;
    }
    return expandCrsByRuns(from, end, to);
}

#if defined(HBX_EXPAND_AVX2)
[[gnu::target("avx2")]] uint8_t* expandCrsAvx2(const uint8_t* from, const uint8_t* const end,
                                               uint8_t* to) {
    return expandCrsByChunks<Avx2Chunk>(from, end, to);
}
#endif

#endif

}  // namespace

bool crExpansionAvailable(CrExpansion way) {
    switch (way) {
        case CrExpansion::ByRuns: return true;
#if defined(__SSE2__)
        case CrExpansion::Sse2: return true;
#endif
#if defined(HBX_EXPAND_AVX2)
        case CrExpansion::Avx2: {
            static const bool avx2 = __builtin_cpu_supports("avx2");
            return avx2;
        }
#endif
        default: return false;
    }
}

uint8_t* expandCrsWith(CrExpansion way, const uint8_t* from, const uint8_t* end, uint8_t* to) {
    switch (way) {
#if defined(__SSE2__)
        case CrExpansion::Sse2: return expandCrsByChunks<Sse2Chunk>(from, end, to);
#endif
#if defined(HBX_EXPAND_AVX2)
        case CrExpansion::Avx2: return expandCrsAvx2(from, end, to);
#endif
        default: return expandCrsByRuns(from, end, to);
    }
}

uint8_t* expandCrs(const uint8_t* from, const uint8_t* end, uint8_t* to) {
    static const CrExpansion fastest = crExpansionAvailable(CrExpansion::Avx2) ? CrExpansion::Avx2
                                       : crExpansionAvailable(CrExpansion::Sse2)
                                           ? CrExpansion::Sse2
                                           : CrExpansion::ByRuns;
    return expandCrsWith(fastest, from, end, to);
}

}  // namespace codec
