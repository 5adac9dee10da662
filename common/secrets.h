// How the programs that hold a password keep it to themselves: the process is made
// non-dumpable, and the password's characters are overwritten once they are no longer needed.
#pragma once

#include <string>

namespace common {

// No core file, and no other process of the same user attaches to this one or reads its
// memory (/proc/PID/mem): a password typed or read from the request file stays in here.
void KeepMemoryPrivate();

// Overwrites every character `secret` holds, in a way the compiler keeps, and empties it.
void Wipe(std::string& secret);

}  // namespace common
