// The file calls' side of fault_injection.h.
#pragma once

#include "platform/dos/fault_injection.h"

namespace dos::detail {

// Counts one call of `point`; true when it is to fail.
bool FailsNow(FaultPoint point);

}  // namespace dos::detail
