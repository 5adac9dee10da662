// Extract, extract with paths, and test: the entries named by their header offsets in the
// work list are decoded into the target directory (or only checked), one log line each.
//
// An entry is decoded into a temporary file created exclusively beside its target and put in
// place by a rename only when its check value is right, so a damaged entry, Esc or a fatal
// error never costs an existing file. Entries whose names could write outside the target are
// refused one by one (formats::ExtractionTarget).
#pragma once

#include <string>
#include <string_view>

#include "codec/codec.h"
#include "engine/engine_state.h"
#include "engine/operations.h"
#include "formats/archive_format.h"

namespace engine {

// The operations "extract", "extractpath" (flatExtract decides) and "test" (testMode).
Outcome Extract(EngineState& state);

// Creates the directories of `storedPath` (which ends in "\") below `targetDir` that are
// missing. One that cannot be made shows when the file below it is created.
void MakeDirs(std::string_view targetDir, std::string_view storedPath);

enum class EntryOutcome {
    Done,     // extracted or tested, whatever its check said; or refused or skipped
    Aborted,  // Esc during decoding or at the overwrite question: the operation ends
};

// Extracts or tests one entry (its header at `offset`) whose header and stored path have been
// read; the archive (the source) stands at the entry comment. `header` is read again after
// decoding: a source that changes volume puts the last part's header there, whose flags and
// check value count. Its beginning, question and result go to the state's report.
EntryOutcome UnpackEntry(EngineState& state, const formats::EntryHeader& header,
                         const std::string& storedPath, std::uint32_t offset,
                         codec::EntrySource& source);

}  // namespace engine
