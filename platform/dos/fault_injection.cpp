/*
 * Holds one armed fault and a call count per fault point for the whole process; file calls ask
 * FailsNow, while tests use InjectFaults and CallsAt.
 */
#include <array>

#include "platform/dos/detail/faults.h"

namespace dos {
namespace {

struct Faults {
    std::optional<Fault> armed;
    std::array<std::uint32_t, 3> calls{};
};

Faults& State() {
    static Faults faults;
    return faults;
}

}  // namespace

void InjectFaults(std::optional<Fault> fault) { State() = {fault, {}}; }

std::uint32_t CallsAt(FaultPoint point) { return State().calls[static_cast<int>(point)]; }

namespace detail {

bool FailsNow(FaultPoint point) {
    Faults& faults = State();
    // Counts even with nothing armed; with fromCall 3, calls 1 and 2 pass and the third fails.
    const std::uint32_t call = ++faults.calls[static_cast<int>(point)];
    return faults.armed && faults.armed->point == point && call >= faults.armed->fromCall;
}

}  // namespace detail
}  // namespace dos
