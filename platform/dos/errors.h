// DOS error codes and the critical-error hook.
#pragma once

#include <cstdint>
#include <functional>

namespace dos {

// A DOS error number; 0 is success. The programs store its low byte and show its German text.
using Error = std::uint16_t;
inline constexpr Error errNone = 0;
inline constexpr Error errInvalidFunction = 1;  // a bad argument (seek before the start)
inline constexpr Error errFileNotFound = 2;
inline constexpr Error errPathNotFound = 3;  // also: over 79 characters, not a DOS name
inline constexpr Error errTooManyOpenFiles = 4;
inline constexpr Error errAccessDenied = 5;  // also: read-only, 2^31 bytes or more, a directory
inline constexpr Error errInvalidHandle = 6;
inline constexpr Error errNotEnoughMemory = 8;
inline constexpr Error errInvalidDrive = 15;
inline constexpr Error errNotSameDevice = 17;  // rename across drives or host file systems
inline constexpr Error errNoMoreFiles = 18;
inline constexpr Error errWriteProtected = 19;
inline constexpr Error errNotReady = 21;
inline constexpr Error errWriteFault = 29;
inline constexpr Error errReadFault = 30;
inline constexpr Error errGeneralFailure = 31;
inline constexpr Error errDiskFull = 39;  // no space for a new directory entry or directory
inline constexpr Error errFileExists = 80;
// The layer's own: a symbolic link where a walk below a directory held open must not pass one
// (files.h, Directory). Its low byte, what a program stores, reads as access denied.
inline constexpr Error errThroughLink = 0x100 | errAccessDenied;

// The DOS error for a host errno value (ENOENT -> 2, ENOTDIR -> 3, EMFILE -> 4, EACCES -> 5,
// EBADF -> 6, EROFS -> 19, EIO -> 31, ENOSPC -> 39, EEXIST -> 80, anything unknown -> 31).
Error ErrorFromErrno(int errnoValue);

// ---- Critical errors (interrupt 0x24) ----------------------------------------------------
// A write-protected disk (read-only mount, EROFS, or a protected removable disk), a removable
// drive without a disk, and a hard I/O failure (EIO) are critical errors: the installed
// handler is asked, inside the failing call, whether to retry or abort. Retry repeats the
// operation (after the user changed the disk, say); abort makes the call fail with the DOS
// error below. Without a handler the call fails at once with that error.
enum CriticalCode : std::uint8_t {
    ceWriteProtected = 0,   // -> errWriteProtected
    ceNotReady = 2,         // -> errNotReady
    ceGeneralFailure = 12,  // -> errGeneralFailure
};
struct CriticalError {
    CriticalCode code;
    char drive;    // 'A'..'Z'
    bool writing;  // the failed operation was meant to change the disk
};
enum class CriticalAction : std::uint8_t { Retry, Abort };
using CriticalHandler = std::function<CriticalAction(const CriticalError&)>;

// Installs the handler (an empty one removes it); returns the previous one.
CriticalHandler SetCriticalHandler(CriticalHandler handler);

}  // namespace dos
