// Reading the request file: records 0 to 7 into the EngineState, then the work list.
// Every read is tested; a failure, or a file that ends before record 7, is a fatal I/O error.
// The operations then work on the state alone; a rebuild writes back the work-list records it
// empties.
#pragma once

#include <string>

#include "engine/engine_state.h"

namespace engine {

// The I/O result of a read past the end of the request file ("IO-Fehler: " alone).
inline constexpr std::uint8_t kReadPastEnd = 100;

// Opens state.requestPath for reading and writing and reads records 0 to 7 into `state`
// (request word, archive path and its parts, target, numbers, options, password and key,
// comment file), then the work list (a trailing part of a record is no record).
void ReadRequest(EngineState& state);

// The archive's name parts, drive and title from state.archivePath.
void SetArchiveNames(EngineState& state);

// Empties work-list record `index` (a rebuild's used file names), in the request file too
// when the run has one.
void EmptyWorkRecord(EngineState& state, std::size_t index);

// Closes the request file when the run has one; an error is fatal.
void CloseRequestFile(EngineState& state);

// Overwrites the password and its key: the run no longer needs them.
void ForgetPassword(EngineState& state);

}  // namespace engine
