#pragma once

#include "platform/error.h"

// The runtime's file errors for the host's errno values: ENOENT is 76 "Path not found" (53 "File
// not found" where a file was expected), EACCES/EPERM/EROFS 70 "Permission denied",
// ENOSPC/EDQUOT 61 "Disk full", anything else (EISDIR, ENOTDIR, EEXIST, EIO...) 75
// "Path/File access error".
namespace riapri::fs {

enum class Expected { Path, File };

Error errorFromErrno(int errnoValue, Expected expected = Expected::Path);
[[noreturn]] void raiseErrno(int errnoValue, Expected expected = Expected::Path);

// The runtime's errors that do not come from errno.
[[noreturn]] void raisePathNotFound();
[[noreturn]] void raisePermissionDenied();
[[noreturn]] void raisePathFileAccessError();

}  // namespace riapri::fs
