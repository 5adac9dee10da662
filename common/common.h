// The screen and I/O-error module of the engine, the shell and the self-extractor.
//
//   screen.h       keys (WaitKey, EscPressed), the status line, the two message boxes, cursor
//   fatal_error.h  what ends a run before its end, as a value the programs turn into a box
//   io_errors.h    the module's file state, the fatal ends (I/O error, "Diskette voll"),
//                  their catching and the program's end after one, the entry and
//                  temporary-archive copies, and the engine's critical-error handler
//   disk_change.h  Ctrl-F4: the console's disk prompt over the machine's removable drive
//   secrets.h      a password kept out of core files and other processes, and wiped
//   work_files.h   temporary files locked while written, and the ones killed runs left
// Texts handed to these functions are code page 437; Cp437() turns a UTF-8 literal into it.
#pragma once

#include "common/disk_change.h"
#include "common/fatal_error.h"
#include "common/io_errors.h"
#include "common/screen.h"
#include "common/secrets.h"
#include "common/work_files.h"
