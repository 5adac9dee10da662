// errno -> DOS error numbers.
#include "platform/dos/errors.h"

#include <cerrno>

namespace dos {

// Several host errors share one DOS number, so the result cannot be turned back into an errno.
// EROFS, ENOMEDIUM and EIO give 19, 21 and 31, the numbers that critical errors end with.
Error ErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
        case 0: return errNone;
        case ENOENT: return errFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return errPathNotFound;
        case EMFILE:
        case ENFILE: return errTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ENOTEMPTY:
        case EBUSY:
        case ETXTBSY: return errAccessDenied;
        case EBADF: return errInvalidHandle;
        case ENOMEM: return errNotEnoughMemory;
        case EINVAL: return errInvalidFunction;
        case ENXIO:
        case ENODEV: return errInvalidDrive;
        case EXDEV: return errNotSameDevice;
        case EROFS: return errWriteProtected;
        case ENOMEDIUM: return errNotReady;
        case EIO: return errGeneralFailure;
        case ENOSPC:
        case EDQUOT: return errDiskFull;
        case EEXIST: return errFileExists;
        // An unknown errno gives 31 just as EIO does; a caller holding only the result cannot tell
        // them apart.
        default: return errGeneralFailure;
    }
}

}  // namespace dos
