// Running an operation under the critical-error handler.
#pragma once

#include <functional>

#include "platform/dos/errors.h"

namespace dos::detail {

// Runs op; while it fails with a critical error (write-protected, not ready, general failure)
// asks the installed handler, repeating op on retry. op reports the drive it touched.
Error WithCriticalRetry(bool writing, const std::function<Error(char& drive)>& op);

}  // namespace dos::detail
