/*
 * Checks, row by row, that errorFromErrno turns an errno value, together with whether a path or a
 * file was expected, into the runtime error number and text. ENOENT is split by that expectation
 * into PathNotFound or FileNotFound. The permission values share one number, and so do the space
 * and quota values. The remaining rows all fall to the general access error.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"

namespace riapri::fs {
namespace {

// Disk full and most of these cannot be provoked in a test, so the mapping is checked as a table.
TEST(ErrnoErrors, CarryTheRuntimeNumbersAndTexts) {
    // Only the two ENOENT rows show Expected choosing the number; every other errno appears with a
    // single Expected.
    struct Case {
        int errnoValue;
        Expected expected;
        long number;
        const char* description;
    };
    const Case cases[] = {
        {ENOENT, Expected::Path, errc::PathNotFound, "Path not found"},
        {ENOENT, Expected::File, errc::FileNotFound, "File not found"},
        {EACCES, Expected::Path, errc::PermissionDenied, "Permission denied"},
        {EPERM, Expected::File, errc::PermissionDenied, "Permission denied"},
        {EROFS, Expected::Path, errc::PermissionDenied, "Permission denied"},
        {ENOSPC, Expected::File, errc::DiskFull, "Disk full"},
        {EDQUOT, Expected::Path, errc::DiskFull, "Disk full"},
        {EISDIR, Expected::Path, errc::PathFileAccessError, "Path/File access error"},
        {ENOTDIR, Expected::File, errc::PathFileAccessError, "Path/File access error"},
        {EEXIST, Expected::Path, errc::PathFileAccessError, "Path/File access error"},
        {EIO, Expected::Path, errc::PathFileAccessError, "Path/File access error"},
    };
    for (const auto& c : cases) {
        // Several rows share a number and text, so the errno value is printed with any failure to
        // tell them apart.
        SCOPED_TRACE(c.errnoValue);
        const Error error = errorFromErrno(c.errnoValue, c.expected);
        EXPECT_EQ(error.number(), c.number);
        // The description is compared whole, so any extra detail in the text would fail the row.
        EXPECT_EQ(error.description(), c.description);
    }
}

}  // namespace
}  // namespace riapri::fs
