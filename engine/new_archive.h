// What the operations that write a new archive take from the request (the comment file and the
// work list), and how a rebuilt archive takes the old one's place.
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
std::vector<std::string> WorkListNames(const EngineState& state);

// Removes what killed runs left in the work directory (the temporary archive, the delete list)
// before this run uses the names; one that a live run holds is a fatal "Datei existiert
// bereits".
void RemoveWorkLeftOvers(const EngineState& state);

// Puts the finished temporary archive (closed) in place of the archive: renamed over it when it
// lies beside it (state.renameTempIntoPlace), else copied back (common::CopyTempBack) with its
// status (CopyingBack) and, when the copy does not fit, the notice NoRoomForCopy. Returns
// whether the new archive is in place.
bool PutNewArchiveInPlace(EngineState& state);

}  // namespace engine
