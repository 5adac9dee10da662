// The common opening of every engine operation: the codec's buffers, then the screen.
#pragma once

#include <string_view>

#include "codec/codec.h"
#include "engine/engine_state.h"
#include "engine/screen.h"

namespace engine {

// Requests whose word begins with "test" or "extr" unpack (extract, extractpath, extractmva,
// test); all others pack.
codec::Direction CodecDirection(std::string_view requestWord);

// Sets up the codec for the request's operation and method. Without memory enough it shows
// "Nicht genügend Speicher ", closes the archive and returns false: the operation ends there,
// before the screen is drawn. Otherwise it draws the progress screen with `title`.
bool StartOperation(EngineState& state, const OperationTitle& title);

}  // namespace engine
