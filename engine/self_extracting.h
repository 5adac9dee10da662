// "SEA": completes a self-extracting program. The shell has copied the stub XSTUB.OVL onto
// NAME.EXE; the engine appends a whole new archive to it (header, comment, one entry per
// work-list file), where the stub finds it at the offset of its own size.
//
// Only a bare copy of the stub is completed (its own length record says its size): any other
// file is refused before a byte is written. Esc, a full disk or an I/O error cut off what the
// run appended, so the copy stays as the shell made it.
//
// The entries carry no password key whatever the request says: the stub has no password, so
// an entry sealed with one could never be unpacked by it (and with delete-after its file would
// be gone).
#pragma once

#include "engine/engine_state.h"
#include "engine/operations.h"

namespace engine {

Outcome CompleteSelfExtracting(EngineState& state);

}  // namespace engine
