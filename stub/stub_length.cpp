#include "stub/stub_length.h"

namespace stub {
namespace {

// The marker spelled out (kStubLengthMarker itself must not land in the program a second
// time), then the length. volatile: the program must read the bytes the step after linking
// wrote, never the zeros the compiler sees here. A marker that differed from kStubLengthMarker
// would fail that step, and so the build.
const volatile std::uint8_t kStubLengthRecord[kStubLengthRecordSize] = {
    'H', 'B', 'X', 'S', 'T', 'U', 'B', 0xA7, 0, 0, 0, 0,
};

}  // namespace

std::uint32_t StubLength() {
    constexpr std::size_t at = kStubLengthMarker.size();
    return std::uint32_t{kStubLengthRecord[at]} | std::uint32_t{kStubLengthRecord[at + 1]} << 8 |
           std::uint32_t{kStubLengthRecord[at + 2]} << 16 |
           std::uint32_t{kStubLengthRecord[at + 3]} << 24;
}

}  // namespace stub
