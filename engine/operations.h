// The engine's operations and the table that selects one by the request word.
//
// An operation runs with the request read, the archive open in state.io.archiveFile and
// the request file open in the state (or, called as a library, with the request's fields set
// and no request file). It returns how it ended: done, abandoned or stopped with its own
// message (exit code 0 for each); what happened on the way went to state.report. A fatal error
// (common's FailIO, DiskFull) leaves it as a common::FatalError instead, which RunRequest
// (startup.h) hands back to its caller (exit code 1).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/archiver.h"
#include "engine/engine_state.h"

namespace engine {

using OperationFunction = Outcome (*)(EngineState& state);

// Flags the dispatcher sets before the call.
enum OperationFlags : std::uint8_t {
    kFlatExtract = 0x01,       // extract without the stored paths
    kTestMode = 0x02,          // decode without writing files
    kReadsArchiveOnly = 0x04,  // the archive is opened read-only (read-only media work)
    // An empty archive file is a new archive: the one a run killed before it wrote any made.
    kEmptyIsNew = 0x08,
};

struct Operation {
    std::string_view word;  // the request word, compared exactly
    std::uint8_t flags;
    OperationFunction run;
    OperationKind kind;  // as its reports tell it
};

// The operation of a request word; nothing for any other word.
const Operation* FindOperation(std::string_view word);

}  // namespace engine
