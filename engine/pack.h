// Add, freshen and update: the archive is rebuilt entry by entry into tmpaHBX.&&& (a new
// archive not on A: or B: is written in place instead). A work-list file replaces the entry
// of its name (update and freshen: only when the file is newer); the other entries are copied
// unchanged; add and update then append the files that replaced nothing. The finished archive
// is copied over the old one, and with delete-after the packed files are deleted, but only
// once the new archive is really in place.
//
// Where the old archive holds one name in several entries (A\README.TXT and B\README.TXT), a
// file replaces only the entry with its own stored path. An archive that is a volume of a
// multi-volume set is not rebuilt: that would cut the set.
#pragma once

#include "engine/engine_state.h"
#include "engine/operations.h"

namespace engine {

Outcome Add(EngineState& state);
Outcome Freshen(EngineState& state);
Outcome Update(EngineState& state);

// Closes the old archive, closes and deletes the output archive, closes the request file:
// every abort, and damage found in the old archive.
void Abandon(EngineState& state);

}  // namespace engine
