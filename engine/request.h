// Reading the request file: records 0 to 7 into the EngineState, then the work list.
// Every read is tested; a failure, or a file that ends before record 7, is a fatal I/O error.
#pragma once

#include <optional>
#include <string>

#include "engine/engine_state.h"

namespace engine {

// The I/O result of a read past the end of the request file ("IO-Fehler: " alone).
inline constexpr std::uint8_t kReadPastEnd = 100;

// Opens state.requestPath for reading and writing and reads records 0 to 7 into `state`
// (request word, archive path and its parts, target, numbers, options, password and key,
// comment file).
void ReadRequest(EngineState& state);

// Positions the request file on the first work-list record.
void SeekWorkList(EngineState& state);
// The next work-list record; nothing at the end of the file.
std::optional<std::string> ReadWorkRecord(EngineState& state);
// Overwrites the record just read with an empty one (a rebuild's used file names).
void EmptyLastWorkRecord(EngineState& state);

}  // namespace engine
