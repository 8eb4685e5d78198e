/*
 * Checks operatingSystemName's table from platform, major and minor numbers to a name, and
 * windowsVersionName, which reads those numbers from RIAPRI_WINDOWS_VERSION as
 * "platform.major.minor". An unset or malformed value leaves all three at zero, and that reads as
 * "Windows 3.x".
 */
#include "run/os_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace riapri {
namespace {

// One row of the table: the three version numbers and the name expected for them.
struct VersionCase {
    std::uint32_t platform;
    std::uint32_t major;
    std::uint32_t minor;
    const char* name;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.platform << "." << c.major << "." << c.minor; }

class VersionName : public testing::TestWithParam<VersionCase> {};

// The failure message repeats the numbers so a mismatch shows which record was mapped.
TEST_P(VersionName, MapsTheVersionRecord) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(operatingSystemName(c.platform, c.major, c.minor), c.name)
        << c.platform << "." << c.major << "." << c.minor;
}

// Platform 0 is "Windows 3.x" for every version, and platform 3 or above is "Failed". Unlisted
// versions of platforms 1 and 2 give an empty name. On platform 2, version 6.1 is "Windows 7"
// while 6.0, 6.2 and 6.3 all map to "Windows Vista".
INSTANTIATE_TEST_SUITE_P(Table, VersionName,
                         testing::Values(VersionCase{0, 0, 0, "Windows 3.x"}, VersionCase{0, 9, 9, "Windows 3.x"},
                                         VersionCase{1, 4, 0, "Windows 95"}, VersionCase{1, 4, 10, "Windows 98 OSR2"},
                                         VersionCase{1, 5, 10, "Windows 98"},
                                         VersionCase{1, 4, 90, "Windows Millenium"}, VersionCase{1, 4, 3, ""},
                                         VersionCase{2, 3, 51, "Windows NT 3.51"},
                                         VersionCase{2, 4, 0, "Windows NT 4.0"}, VersionCase{2, 5, 0, "Windows 2000"},
                                         VersionCase{2, 5, 1, "Windows XP"}, VersionCase{2, 5, 2, "Windows XP"},
                                         VersionCase{2, 6, 0, "Windows Vista"}, VersionCase{2, 6, 1, "Windows 7"},
                                         VersionCase{2, 6, 2, "Windows Vista"}, VersionCase{2, 6, 3, "Windows Vista"},
                                         VersionCase{2, 10, 0, ""}, VersionCase{2, 2, 0, ""},
                                         VersionCase{3, 6, 1, "Failed"}, VersionCase{7, 0, 0, "Failed"}));

// The variable is unset at the end so the next test starts without it.
TEST(windowsVersionName, ReadsTheVersionSetting) {
    setenv("RIAPRI_WINDOWS_VERSION", "2.6.1", 1);
    EXPECT_EQ(windowsVersionName(), "Windows 7");
    setenv("RIAPRI_WINDOWS_VERSION", "2.5.1", 1);
    EXPECT_EQ(windowsVersionName(), "Windows XP");
    unsetenv("RIAPRI_WINDOWS_VERSION");
}

TEST(windowsVersionName, FailedQueryLeavesTheNumbersAtZero) {
    unsetenv("RIAPRI_WINDOWS_VERSION");
    EXPECT_EQ(windowsVersionName(), "Windows 3.x");
    setenv("RIAPRI_WINDOWS_VERSION", "not a version", 1);
    EXPECT_EQ(windowsVersionName(), "Windows 3.x");
    // Exactly three numbers are needed: a fourth part makes the whole value fall back to zeros.
    setenv("RIAPRI_WINDOWS_VERSION", "2.6.1.7", 1);
    EXPECT_EQ(windowsVersionName(), "Windows 3.x");
    unsetenv("RIAPRI_WINDOWS_VERSION");
}

}  // namespace
}  // namespace riapri
