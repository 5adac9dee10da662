// The common opening of every engine operation: the codec's buffers, then the screen.
#pragma once

#include "engine/engine_state.h"
#include "engine/screen.h"

namespace engine {

// Sets up the codec for the request's operation and method. Without memory enough it shows
// "Nicht genügend Speicher ", closes the archive and returns false: the operation ends there,
// before the screen is drawn. Otherwise it draws the progress screen with `title`.
bool StartOperation(EngineState& state, const OperationTitle& title);

}  // namespace engine
