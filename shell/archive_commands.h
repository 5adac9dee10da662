// The commands whose work the engine does. Add, freshen, update, multi-volume and self-
// extracting archives take the marked files of the directory window; extract, extract with
// paths and test take the marked entries of the archive window, or every entry of the archive
// highlighted in the directory window; extracting a multi-volume archive takes the archive
// highlighted there.
//
// Each command checks its preconditions and asks for what it needs (archive name, target
// directory, password). It either stops with a message, the shell going on as before except
// where archivePath is cleared, or returns the request that the application writes before it
// ends. Nothing is written to the request file here; the self-extracting command, once its
// checks pass, copies XSTUB.OVL onto the chosen name, to which the engine appends the archive.
// The archive file itself is never in a work list: the self-extracting command refuses a name
// among the marked files before the copy, the others leave it out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/io_errors.h"
#include "shell/shell_state.h"

namespace shell {

class TArchiveWindow;
class TDirWindow;

struct ArchiveCommandContext {
    ShellState& state;
    common::IoState& io;            // the shell's files: the stub's copy is its work file
    const std::string& programDir;  // where XSTUB.OVL lies
    const TDirWindow& dirWindow;
    const TArchiveWindow* archiveWindow;  // nullptr in directory mode
    bool& passwordSeen;                   // some entry of the archive read last has a password
};

// Record 0 and the work list of a request.
struct EngineRequest {
    std::string word;
    std::vector<std::string> workList;
};

// The commands handled here: cmAdd, cmFreshen, cmUpdate, cmMva, cmSea, cmExtract,
// cmExtractPath, cmTest, cmExtractMva.
bool IsEngineCommand(std::uint16_t command);

// Runs one of them; nothing when it stopped.
std::optional<EngineRequest> RunEngineCommand(std::uint16_t command,
                                              const ArchiveCommandContext& context);

}  // namespace shell
