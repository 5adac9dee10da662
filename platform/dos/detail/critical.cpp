/*
 * Repeats a failing operation for as long as the installed handler asks for it. One handler serves
 * the whole program; SetCriticalHandler returns the one it replaces, so that a caller can put it
 * back.
 */
#include "platform/dos/detail/critical.h"

#include "platform/dos/drives.h"

namespace dos {
namespace {
CriticalHandler installed;
}

CriticalHandler SetCriticalHandler(CriticalHandler handler) {
    CriticalHandler previous = std::move(installed);
    installed = std::move(handler);
    return previous;
}

namespace detail {
namespace {

bool CriticalCodeFor(Error err, CriticalCode& code) {
    switch (err) {
        case errWriteProtected: code = ceWriteProtected; return true;
        case errNotReady: code = ceNotReady; return true;
        case errGeneralFailure: code = ceGeneralFailure; return true;
        default: return false;
    }
}

}  // namespace

Error WithCriticalRetry(bool writing, const std::function<Error(char& drive)>& op) {
    for (;;) {
        // Reset on every turn, so that a drive reported by an earlier attempt is not blamed for
        // this one.
        char drive = 0;
        const Error err = op(drive);
        CriticalCode code;
        // Other errors, and all errors while no handler is installed, go straight to the caller.
        if (!CriticalCodeFor(err, code) || !installed) return err;
        const CriticalError error{code, drive ? drive : CurrentDrive(), writing};
        if (installed(error) == CriticalAction::Abort) return err;
    }
}

}  // namespace detail
}  // namespace dos
