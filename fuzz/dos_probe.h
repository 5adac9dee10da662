// What the DOS targets do with the machine a state file or a drive table gave: the calls of
// the programs, each checked against the rules every result must keep (a full path of at most
// 79 characters in DOS form, a host path inside its drive's directory). A broken rule is a
// finding.
#pragma once

#include <string_view>

namespace fuzz {

// The current drive and directories; paths expanded, mapped to the host, searched, created
// and written relative to them; directory and disk changes; free space; the state saved and
// read back.
void ProbeMachine();

// The drives of the table as the layer holds them: letters A to Z in order, each once, an
// absolute host directory, a capacity for removable drives only.
void CheckDriveTable();

}  // namespace fuzz
