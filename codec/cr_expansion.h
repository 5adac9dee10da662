// CR expansion: the output of a CR-only block, its bytes with an LF written
// after every CR (the packer folded each CR LF pair of the file to a CR).
#pragma once

#include <cstdint>

namespace codec {

// Copies [from, end) to `to` and returns the end of what it wrote. The
// output may lie in front of the input in one buffer: input byte i lands at
// most at to + 2i + 1, which the caller keeps below from + i.
uint8_t* expandCrs(const uint8_t* from, const uint8_t* end, uint8_t* to);

// The ways of the expansion: a call per line, or chunks of 32 or 64 bytes
// with a bitmap of their CRs, where the processor has the instructions.
// expandCrs takes the fastest available; tests run each.
enum class CrExpansion : uint8_t { ByRuns, Sse2, Avx2 };
bool crExpansionAvailable(CrExpansion way);
uint8_t* expandCrsWith(CrExpansion way, const uint8_t* from, const uint8_t* end, uint8_t* to);

}  // namespace codec
