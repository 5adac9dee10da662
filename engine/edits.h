// The archive changes that need no codec: entries taken out, a comment replaced. Both rebuild
// the archive into the temporary archive, entry by entry as raw bytes, and put it in place when
// it is complete, as the shell's own edits do; a damaged archive, or a volume of a
// multi-volume set, is left as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/archiver.h"
#include "engine/engine_state.h"

namespace engine {

// Every selected entry left out (reported as Deleted), and the entries with status bit 7.
Outcome RebuildWithout(EngineState& state, const EntrySelector& select);

// The archive comment, or the comment of the entry whose header is at `entryOffset`, replaced by
// `comment`; nothing when no entry is there.
Outcome RebuildWithComment(EngineState& state, std::string_view comment,
                           std::optional<std::uint32_t> entryOffset);

}  // namespace engine
