// The screen and I/O-error module of the engine, the shell and the self-extractor.
//
//   screen.h     keys (WaitKey, EscPressed), the status line, the two message boxes, cursor
//   io_errors.h  the module's file state, the two fatal ends ("Diskette voll" and the
//                "IO-Fehler: " box), the entry and temporary-archive copies, and the
//                engine's critical-error handler
// Texts handed to these functions are code page 437; Cp437() turns a UTF-8 literal into it.
#pragma once

#include "common/io_errors.h"
#include "common/screen.h"
