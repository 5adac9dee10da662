// Seeded generators of test inputs (the same bytes on every machine): random
// bytes, text with chosen line ends, runs, binary records and mixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next() {  // splitmix64
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }

private:
    uint64_t state_;
};

enum class LineEnd { CrLf, Lf, CrLfWithLoneCr };

inline std::vector<uint8_t> randomBytes(size_t n, uint64_t seed) {
    Rng rng(seed);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(rng.next());
    return out;
}

inline std::vector<uint8_t> smallAlphabet(size_t n, uint64_t seed, uint32_t symbols) {
    Rng rng(seed);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>('a' + rng.below(symbols));
    return out;
}

// Random bytes in which every CR has its LF: Normal and Max fold such a chunk,
// find it incompressible and store it raw, which the next block's window sees.
inline std::vector<uint8_t> crLfNoise(size_t n, uint64_t seed) {
    std::vector<uint8_t> out = randomBytes(n, seed);
    for (size_t i = 0; i + 1 < n; ++i)
        if (out[i] == 13) out[++i] = 10;
    if (!out.empty() && out.back() == 13) out.back() = 0;
    return out;
}

// Words and line ends; highBytes mixes in code page 437 umlauts (>= 128).
inline std::vector<uint8_t> text(size_t n, uint64_t seed, LineEnd lineEnd, bool highBytes) {
    static const char* const kWords[] = {
        "der",      "die",    "das",    "Archiv",   "Datei",       "packen",   "Methode",
        "und",      "oder",   "nicht",  "Fenster",  "Verzeichnis", "Block",    "the",
        "of",       "window", "match",  "code",     "length",      "distance", "Kompremierung",
        "Diskette", "voll",   "Fehler", "Laufwerk", "ein",         "mit"};
    static const uint8_t kUmlauts[] = {0x81, 0x84, 0x94, 0x8E, 0x99, 0x9A, 0xE1};
    Rng rng(seed);
    std::vector<uint8_t> out;
    size_t column = 0;
    while (out.size() < n) {
        const std::string word = kWords[rng.below(sizeof kWords / sizeof kWords[0])];
        out.insert(out.end(), word.begin(), word.end());
        if (highBytes && rng.below(5) == 0) out.push_back(kUmlauts[rng.below(sizeof kUmlauts)]);
        column += word.size() + 1;
        if (column > 60 + rng.below(15)) {
            if (lineEnd == LineEnd::Lf) {
                out.push_back('\n');
            } else if (lineEnd == LineEnd::CrLfWithLoneCr && rng.below(200) == 0) {
                out.push_back('\r');
            } else {
                out.push_back('\r');
                out.push_back('\n');
            }
            column = 0;
        } else {
            out.push_back(' ');
        }
    }
    out.resize(n);
    return out;
}

// Runs of 1 to 400 equal bytes from a small set.
inline std::vector<uint8_t> runs(size_t n, uint64_t seed) {
    Rng rng(seed);
    std::vector<uint8_t> out;
    while (out.size() < n)
        out.insert(out.end(), 1 + rng.below(400), static_cast<uint8_t>(rng.below(4) * 85));
    out.resize(n);
    return out;
}

// Fixed-size binary records with counters and a few changing fields.
inline std::vector<uint8_t> records(size_t n, uint64_t seed) {
    Rng rng(seed);
    std::vector<uint8_t> out;
    for (uint32_t i = 0; out.size() < n; ++i) {
        const uint8_t record[24] = {0xFF,
                                    0xFE,
                                    static_cast<uint8_t>(i),
                                    static_cast<uint8_t>(i >> 8),
                                    0,
                                    0,
                                    0x80,
                                    static_cast<uint8_t>(rng.below(3)),
                                    'N',
                                    'A',
                                    'M',
                                    'E',
                                    static_cast<uint8_t>('0' + i % 10),
                                    0,
                                    0,
                                    0,
                                    static_cast<uint8_t>(rng.next()),
                                    1,
                                    2,
                                    3,
                                    4,
                                    5,
                                    6,
                                    7};
        out.insert(out.end(), record, record + sizeof record);
    }
    out.resize(n);
    return out;
}

// "XYZ" + a 20-byte tail, then `between` copies of "XYZ" + a byte that differs
// from the tail, then "XYZ" + the tail again: a chain search reaches the long
// match only when it walks more than `between` candidates.
inline std::vector<uint8_t> farMatchBehindChain(uint32_t between, uint64_t seed) {
    Rng rng(seed);
    std::vector<uint8_t> tail(20);
    // Byte ranges chosen so that no other trigram shares the hash of "XYZ".
    for (uint8_t& b : tail) b = static_cast<uint8_t>(128 + rng.below(72));
    std::vector<uint8_t> out = {'X', 'Y', 'Z'};
    out.insert(out.end(), tail.begin(), tail.end());
    for (uint32_t i = 0; i < between; ++i) {
        out.insert(out.end(), {'X', 'Y', 'Z', static_cast<uint8_t>(rng.below(64))});
    }
    out.insert(out.end(), {250, 'X', 'Y', 'Z'});  // 250 occurs nowhere else
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Runs of four equal bytes, each run's byte differing from the one before: one
// short match per run at best, far more than 5999 in every block.
inline std::vector<uint8_t> shortMatches(size_t n, uint64_t seed) {
    Rng rng(seed);
    std::vector<uint8_t> out;
    uint8_t byte = 0;
    while (out.size() < n) {
        byte = static_cast<uint8_t>(byte + 1 + rng.below(255));
        out.insert(out.end(), 4, byte);
    }
    out.resize(n);
    return out;
}

// Segments of every kind above, one after another.
inline std::vector<uint8_t> mixture(size_t n, uint64_t seed) {
    Rng rng(seed);
    std::vector<uint8_t> out;
    for (uint64_t part = 0; out.size() < n; ++part) {
        const size_t size = 100 + rng.below(6000);
        std::vector<uint8_t> piece;
        switch (rng.below(6)) {
            case 0: piece = randomBytes(size, seed + part); break;
            case 1: piece = smallAlphabet(size, seed + part, 3); break;
            case 2: piece = text(size, seed + part, LineEnd::CrLf, rng.below(2) == 0); break;
            case 3: piece = runs(size, seed + part); break;
            case 4: piece = records(size, seed + part); break;
            default:  // a repeat of earlier data, as far back as the window reaches
                if (!out.empty()) {
                    const size_t from =
                        out.size() - std::min(out.size(), size_t{1} + rng.below(70000));
                    piece.assign(out.begin() + from,
                                 out.begin() + std::min(out.size(), from + size));
                }
        }
        out.insert(out.end(), piece.begin(), piece.end());
    }
    out.resize(n);
    return out;
}

}  // namespace sample
