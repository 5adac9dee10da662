// hbxcli, the command line of Hyperbale archives for scripts and terminals: list (l), test (t),
// extract (x, with paths; e without), add (a), freshen (f), update (u), delete (d), comment (c),
// sfx and mva, each a thin layer over the engine's operations as a library (engine/archiver.h)
// with host paths on the command line. exit_codes.h has the exit codes.
#pragma once

namespace cli {

// The program on its arguments; returns the exit code.
int RunCli(int argc, char** argv);

}  // namespace cli
