// The multi-volume operations: "MVA" writes an archive across the disks of a removable drive,
// "extractmva" unpacks one, and the self-extractor walks its archive the same way.
//
// Writing fills each disk and asks for the next one; a file whose data do not fit goes on in a
// continuation entry at the start of the next volume, a block cut at any byte. Esc at a disk
// prompt deletes only the volume just finished; volumes on earlier disks stay. The rule for
// boundaries between two entries is in volumes.h.
#pragma once

#include "engine/engine_state.h"
#include "engine/extract.h"
#include "engine/operations.h"
#include "engine/volumes.h"

namespace engine {

Outcome CreateVolumes(EngineState& state);   // "MVA"
Outcome ExtractVolumes(EngineState& state);  // "extractmva"

// "extractmva" as the request's settings say (askOverwrite, flatExtract, testMode, selects),
// reported as `kind`: the archive's header and comment, then UnpackVolumes over every volume.
Outcome ReadVolumes(EngineState& state, OperationKind kind);

// Unpacks every entry from volumes.walkStart() on, changing disks inside continued entries and
// at the end of a volume after which the archive goes on. Each entry goes through UnpackEntry
// into the target with its stored path (targetDir, askOverwrite and flatExtract as the state
// holds them). With `honourStatus` an entry whose status bit 7 is set is passed over before
// anything is made for it, and so is one that state.selects does not take. A stray
// continuation entry is passed over too. An entry that runs past the end of its volume
// (a file cut short) is unpacked as far as it goes, then the damage is reported. Returns how
// the walk ended (Stopped: damage, Abandoned: Esc); the archive is closed either way.
Outcome UnpackVolumes(EngineState& state, VolumeReader& volumes, bool honourStatus);

}  // namespace engine
