// StubLength: the size of the stub's own program file, and so the offset at which the archive
// of a self-extracting file begins.
//
// The value cannot be known before the program is linked, so the program carries a record of
// a marker and four bytes, and a step after linking (tools/stub_length_patch) finds the marker
// in the file and writes the file's size into the four bytes, little-endian. The size does not
// change by that, so the value always equals the file's size.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace stub {

inline constexpr std::array<std::uint8_t, 8> kStubLengthMarker = {'H', 'B', 'X', 'S',
                                                                  'T', 'U', 'B', 0xA7};
inline constexpr std::size_t kStubLengthRecordSize = kStubLengthMarker.size() + 4;

// The patched value; 0 in a program that missed the step after linking.
std::uint32_t StubLength();

// Whether `program` is exactly a stub as built: the record once, and its value the size of
// `program`. A stub with an archive behind it, or any other file, is not.
inline bool IsBareStub(std::span<const std::uint8_t> program) {
    const auto& marker = kStubLengthMarker;
    const auto at = std::search(program.begin(), program.end(), marker.begin(), marker.end());
    if (program.end() - at < static_cast<std::ptrdiff_t>(kStubLengthRecordSize)) return false;
    if (std::search(at + 1, program.end(), marker.begin(), marker.end()) != program.end()) {
        return false;
    }
    const auto value = at + marker.size();
    const std::uint32_t length = std::uint32_t{value[0]} | std::uint32_t{value[1]} << 8 |
                                 std::uint32_t{value[2]} << 16 | std::uint32_t{value[3]} << 24;
    return length == program.size();
}

}  // namespace stub
