// StubLength: the size of the stub's own program file, and so the offset at which the archive
// of a self-extracting file begins.
//
// The value cannot be known before the program is linked, so the program carries a record of
// a marker and four bytes, and a step after linking (tools/stub_length_patch) finds the marker
// in the file and writes the file's size into the four bytes, little-endian. The size does not
// change by that, so the value always equals the file's size.
#pragma once

#include <array>
#include <cstdint>

namespace stub {

inline constexpr std::array<std::uint8_t, 8> kStubLengthMarker = {'H', 'B', 'X', 'S',
                                                                  'T', 'U', 'B', 0xA7};
inline constexpr std::size_t kStubLengthRecordSize = kStubLengthMarker.size() + 4;

// The patched value; 0 in a program that missed the step after linking.
std::uint32_t StubLength();

}  // namespace stub
