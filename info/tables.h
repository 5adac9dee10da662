// The tables of the demonstrations: sine and wave tables, and the angle functions.
#pragma once

#include <array>
#include <cstdint>

namespace info {

// T[i] = round(100 sin(2 pi i / 255)), i = 0..255: a period of 255 entries, T[0] = T[255] = 0.
extern const std::array<std::int16_t, 256> SineTable;

// S(a) = T[a] / 100 and C(a) = T[(a + 192) mod 255] / 100 for an angle a of 0 to 255.
inline double S(std::uint8_t angle) { return SineTable[angle] / 100.0; }
inline double C(std::uint8_t angle) { return SineTable[(angle + 192) % 255] / 100.0; }

// W[i] = round(40 sin(4 pi i / 255)) + 100, i = 0..255 (values 60 to 140).
std::array<std::int16_t, 256> ComputeWaveTable();

}  // namespace info
