// What the operations that write a whole new archive (the self-extracting program, the
// multi-volume archive) take from the request: the comment file and the work list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/engine_state.h"

namespace engine {

// The first 8192 bytes of state.commentFile; empty without a comment file. Nothing, after the
// box "Datei NAME nicht gefunden", when the file is missing: the operation then ends.
std::optional<std::string> TakeCommentFile(const EngineState& state);

// The names of the work list, empty records left out.
std::vector<std::string> WorkListNames(EngineState& state);

}  // namespace engine
