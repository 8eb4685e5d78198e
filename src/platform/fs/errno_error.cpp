/*
 * Translates errno values into the runtime's numbered errors. Each raise function throws what
 * errorFromErrno or one of the three fixed builders returns.
 */
#include "platform/fs/errno_error.h"

#include <cerrno>

#include "platform/error_codes.h"

namespace riapri::fs {
namespace {

Error pathNotFound() { return Error(errc::PathNotFound, "Path not found"); }
Error permissionDenied() { return Error(errc::PermissionDenied, "Permission denied"); }
Error pathFileAccessError() { return Error(errc::PathFileAccessError, "Path/File access error"); }

}  // namespace

Error errorFromErrno(int errnoValue, Expected expected) {
    switch (errnoValue) {
        case ENOENT:
            // Only ENOENT depends on Expected: it is 53 where a file was expected and 76 for any
            // other path.
            return expected == Expected::File ? Error(errc::FileNotFound, "File not found") : pathNotFound();
        case EACCES:
        case EPERM:
        case EROFS:
            return permissionDenied();
        case ENOSPC:
        case EDQUOT:
            return Error(errc::DiskFull, "Disk full");
        default:
            return pathFileAccessError();
    }
}

void raiseErrno(int errnoValue, Expected expected) { throw errorFromErrno(errnoValue, expected); }
void raisePathNotFound() { throw pathNotFound(); }
void raisePermissionDenied() { throw permissionDenied(); }
void raisePathFileAccessError() { throw pathFileAccessError(); }

}  // namespace riapri::fs
