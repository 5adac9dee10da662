// What ends a run of the engine, the shell or the self-extractor before its end.
//
// Inside the libraries a fatal end (FailIO, DiskFull, ...) throws its FatalError. The entry
// point of each library catches it (CatchFatal in io_errors.h) and hands it back as a value, so
// no exception leaves a module and an operation can be called from another program or a test
// without the process ending. A program turns the value into its box and exit code 1
// (FatalEnd); another caller reports it its own way.
#pragma once

#include <cstdint>
#include <string>

namespace common {

struct FatalError {
    enum class Kind : std::uint8_t {
        IoError,        // a DOS call failed: "IO-Fehler: " and the text of ioErrorCode
        CriticalAbort,  // the same after "A" at the critical-error prompt: no box
        DiskFull,       // a write came back short: "Diskette voll"
        NotAnArchive,   // the engine's archive is shorter than its header
    };
    Kind kind = Kind::IoError;
    std::uint8_t ioErrorCode = 0;  // IoError and CriticalAbort: the low byte of the DOS error
    std::string archiveTitle;      // NotAnArchive: NAME.EXT as the box names it

    friend bool operator==(const FatalError&, const FatalError&) = default;
};

// The text of the box that ends the program (code page 437); empty for CriticalAbort.
std::string FatalErrorText(const FatalError& error);

}  // namespace common
