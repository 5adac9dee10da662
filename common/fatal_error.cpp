/*
 * Picks the box text by the error's kind; only IoError and NotAnArchive read a further field.
 */
#include "common/fatal_error.h"

#include "common/io_errors.h"

namespace common {

std::string FatalErrorText(const FatalError& error) {
    switch (error.kind) {
        case FatalError::Kind::IoError: return "IO-Fehler: " + IOErrorText(error.ioErrorCode);
        case FatalError::Kind::CriticalAbort: return "";
        case FatalError::Kind::DiskFull: return "Diskette voll";
        case FatalError::Kind::NotAnArchive: return error.archiveTitle + " ist kein HB-Archiv";
    }
    // Reached only with a value outside the four enumerators.
    return "";
}

}  // namespace common
