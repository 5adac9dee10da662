// Faults injected into the DOS layer's file calls, for the tests of how the programs meet a
// full disk and failing hardware. Once armed, calls of one kind are counted, and from the n-th
// on every one of them fails as the host fails it: a write comes back short, as DOS reports a
// full disk; a read and a commit (fsync, syncfs, a directory's fsync) end with an I/O error
// (errGeneralFailure, which the critical-error handler sees as any host I/O error). Nothing is
// armed unless a test arms it.
#pragma once

#include <cstdint>
#include <optional>

namespace dos {

enum class FaultPoint : std::uint8_t { Write, Read, Commit };

struct Fault {
    FaultPoint point = FaultPoint::Write;
    std::uint32_t fromCall = 1;  // 1-based, counted since InjectFaults
};

// Arms `fault` (std::nullopt: none) and starts every count again at 0.
void InjectFaults(std::optional<Fault> fault);
// The calls of `point` since the last InjectFaults: how many a clean run makes.
std::uint32_t CallsAt(FaultPoint point);

}  // namespace dos
