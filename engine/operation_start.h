// The common opening of every engine operation: the archive, the codec's buffers, then the
// report that the work begins (the engine's screen is drawn there).
#pragma once

#include <string_view>

#include "codec/codec.h"
#include "engine/archiver.h"
#include "engine/engine_state.h"

namespace engine {

// Opens state.archivePath into state.io (read-only or for reading and writing) and records in
// state.io what the fatal ends and the copy-back need; creates it empty when it is not there
// (archiveExisted false). An existing file too short to be an archive is a fatal end, unless it
// is empty and `emptyIsNew`: then it is taken as a new archive made empty beforehand.
void OpenArchive(EngineState& state, bool readOnly, bool emptyIsNew = false);

// Requests whose word begins with "test" or "extr" unpack (extract, extractpath, extractmva,
// test); all others pack.
codec::Direction CodecDirection(std::string_view requestWord);

// Sets up the codec for the request's operation and method. Without memory enough it reports
// NoMemory ("Nicht genügend Speicher "), closes the archive and returns false: the operation
// ends there, before it is reported as started. Otherwise it reports the start of `kind`.
bool StartOperation(EngineState& state, OperationKind kind);

}  // namespace engine
