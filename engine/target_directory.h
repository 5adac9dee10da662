// The target directory of an extraction, looked at before the first entry.
#pragma once

#include "engine/engine_state.h"

namespace engine {

// A target directory that is not there is the fatal "Pfad nicht gefunden", whatever the length
// of its path: measured against the DOS path limit first, its entries would each be refused
// instead. Nothing to look at in a test or for the current directory.
void RequireTargetDirectory(const EngineState& state);

}  // namespace engine
