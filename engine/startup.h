// The engine's run from its arguments to the end of the one operation it carries out.
#pragma once

namespace engine {

// Invocation check, critical-error handler, request records, archive open or create,
// dispatch. Returns the exit code (fatal errors end the program before it returns).
int RunEngine();

}  // namespace engine
