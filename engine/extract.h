// Extract, extract with paths, and test: the entries named by their header offsets in the
// work list are decoded into the target directory (or only checked), one log line each.
//
// An entry is decoded into a temporary file created exclusively beside its target and put in
// place by a rename only when its check value is right, so a damaged entry, Esc or a fatal
// error never costs an existing file; the new file takes the mode and owner of the one it
// replaces, and is committed to stable storage before the rename, together with the other
// replacing files of the run (replacement_batch.h). Entries whose names could write outside the
// target are refused one by one (formats::ExtractionTarget), and so is an entry whose stored path
// runs through a symbolic link below the target: every directory below it is entered from the one
// above without following a link (dos::Directory). A link in the place of the file itself is
// replaced.
#pragma once

#include <string>
#include <string_view>

#include "codec/codec.h"
#include "engine/engine_state.h"
#include "engine/operations.h"
#include "engine/replacement_batch.h"
#include "engine/target_directory.h"
#include "formats/archive_format.h"
#include "platform/dos/dos.h"

namespace engine {

// The operations "extract", "extractpath" (flatExtract decides) and "test" (testMode).
Outcome Extract(EngineState& state);

// Enters the directories of `storedPath` (which ends in "\") below `target`, the target
// directory, making those that are missing; `deepest` ends as the deepest (not opened when the
// path names none). errThroughLink when one of them is a symbolic link (the entry is then
// refused), another DOS error when one cannot be entered or made.
dos::Error MakeDirs(const dos::Directory& target, std::string_view storedPath,
                    dos::Directory& deepest);

enum class EntryOutcome {
    Done,     // extracted or tested, whatever its check said; or refused or skipped
    Aborted,  // Esc during decoding or at the overwrite question: the operation ends
};

// Extracts or tests one entry (its header at `offset`) whose header and stored path have been
// read; the archive (the source) stands at the entry comment. `header` is read again after
// decoding: a source that changes volume puts the last part's header there, whose flags and
// check value count. Its beginning, question and result go to the state's report. A file that
// replaces one waits in `replacements` where given (its result is reported before it is
// committed: a failing commit later is fatal and leaves the old file), else it is committed
// and renamed at once. The directories written into are those of `directories` where given
// (kept for the entries after), else opened for this entry alone.
EntryOutcome UnpackEntry(EngineState& state, const formats::EntryHeader& header,
                         const std::string& storedPath, std::uint32_t offset,
                         codec::EntrySource& source, ReplacementBatch* replacements = nullptr,
                         TargetDirectories* directories = nullptr);

}  // namespace engine
