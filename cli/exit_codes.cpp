/*
 * Turns the outcome of a run into one process exit code and words fatal errors in English.
 * ExitStatus::Take maps entry statuses, notices and a fatal error to codes through the ExitCodeOf
 * overloads, and Raise keeps the highest, so the order of the reports does not matter and a later
 * success cannot hide an earlier problem. The numeric order of the codes is therefore their order
 * of severity.
 */
#include "cli/exit_codes.h"

#include <algorithm>

#include "platform/dos/dos.h"

namespace cli {

const char kExitCodesText[] =
    "Exit codes: 0 ok, 1 warnings (an entry skipped, a name refused, a file left out),\n"
    "2 damaged data or a bad check value, 3 wrong or missing password, 7 usage error,\n"
    "8 out of memory, 9 a file cannot be opened or created, 130 interrupted.";

namespace {

int ExitCodeOf(engine::EntryStatus status) {
    switch (status) {
        case engine::EntryStatus::Refused:
        case engine::EntryStatus::NotOverwritten:
        case engine::EntryStatus::SkippedArchiveItself:
        case engine::EntryStatus::PathTooLong: return kExitWarnings;
        case engine::EntryStatus::BadCheck:
        case engine::EntryStatus::Damaged: return kExitDamaged;
        case engine::EntryStatus::WrongPassword:
        case engine::EntryStatus::PasswordMissing: return kExitPassword;
        // Statuses without a case leave the exit code as it is, so a new failure status has to be
        // added above to be noticed.
        default: return kExitOk;
    }
}

int ExitCodeOf(engine::MessageKind kind) {
    switch (kind) {
        case engine::MessageKind::NoMemory: return kExitNoMemory;
        case engine::MessageKind::DamagedArchive:
        case engine::MessageKind::DamagedVolume: return kExitDamaged;
        // An abort gives 0 here because Take itself decides whether the run ends with 130.
        case engine::MessageKind::UserAbort:
        case engine::MessageKind::Deleting:
        case engine::MessageKind::CopyingBack: return kExitOk;
        // The default is an error here, unlike for entry statuses: a new harmless notice needs its
        // own case, or it raises the code to 9.
        default: return kExitCannotOpen;
    }
}

const char* DosErrorText(std::uint8_t code) {
    switch (code) {
        case dos::errFileNotFound: return "file not found";
        case dos::errPathNotFound: return "path not found, or longer than DOS allows";
        case dos::errTooManyOpenFiles: return "too many open files";
        case dos::errAccessDenied: return "access denied";
        case dos::errNotEnoughMemory: return "not enough memory";
        case dos::errInvalidDrive: return "no such drive";
        case dos::errNotSameDevice: return "not on the same file system";
        case dos::errWriteProtected: return "write-protected";
        case dos::errNotReady: return "drive not ready";
        case dos::errWriteFault: return "write error";
        case dos::errReadFault: return "read error";
        case dos::errGeneralFailure: return "input/output error";
        case dos::errDiskFull: return "disk full";
        case dos::errFileExists: return "file exists";
        default: return "input/output error";
    }
}

}  // namespace

// Codes add up over several calls. Example: a Refused entry (1) and a BadCheck entry (2) leave 2,
// and a NoMemory notice then lifts it to 8.
void ExitStatus::Take(const engine::Result& result, bool interrupted) {
    for (const engine::EntryReport& entry : result.entries) Raise(ExitCodeOf(entry.status));
    for (const engine::Message& notice : result.notices) Raise(ExitCodeOf(notice.kind));
    if (result.fatal) Raise(ExitCodeOf(*result.fatal));
    // The flag alone is not enough: a run that was not abandoned keeps the code of its results.
    if (interrupted && result.outcome == engine::Outcome::Abandoned) Raise(kExitInterrupted);
}

int ExitCodeOf(const common::FatalError& error) {
    if (error.kind == common::FatalError::Kind::NotAnArchive) return kExitDamaged;
    // Lack of memory arrives as an I/O error with a DOS code, so it is picked out before the
    // general 9, which also covers DiskFull.
    if (error.kind == common::FatalError::Kind::IoError &&
        error.ioErrorCode == dos::errNotEnoughMemory)
        return kExitNoMemory;
    return kExitCannotOpen;
}

std::string FatalText(const common::FatalError& error) {
    switch (error.kind) {
        case common::FatalError::Kind::DiskFull: return "disk full";
        case common::FatalError::Kind::NotAnArchive: return "not an archive of this format";
        default: return DosErrorText(error.ioErrorCode);
    }
}

}  // namespace cli
