/*
 * Turns a Windows version record into a display name: windowsVersionName reads the record from the
 * RIAPRI_WINDOWS_VERSION setting and operatingSystemName maps platform id, major and minor to a
 * name.
 */
#include "run/os_name.h"

#include <cstdio>

#include "run/settings.h"

namespace riapri {

std::string operatingSystemName(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
    switch (platformId) {
        case 0:
            return "Windows 3.x";
        case 1:
            if (minor == 0) return "Windows 95";
            if (minor == 10) return major == 4 ? "Windows 98 OSR2" : "Windows 98";
            if (minor == 90) return "Windows Millenium";
            return "";
        case 2:
            switch (major) {
                case 3:
                    return "Windows NT 3.51";
                case 4:
                    return "Windows NT 4.0";
                case 5:
                    return minor == 0 ? "Windows 2000" : "Windows XP";
                case 6:
                    return minor == 1 ? "Windows 7" : "Windows Vista";
                default:
                    return "";
            }
        default:
            // A platform id above 2 is named "Failed"; an unknown minor or major of a known
            // platform gives an empty name.
            return "Failed";
    }
}

std::string windowsVersionName() {
    // A failed version query leaves the record's numbers at 0.
    std::uint32_t platformId = 0;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    const std::string version = setting("RIAPRI_WINDOWS_VERSION", "");
    unsigned p = 0;
    unsigned ma = 0;
    unsigned mi = 0;
    char extra = 0;
    // Exactly three numbers with nothing after them count: "2.6.1" gives 2, 6, 1 and "Windows 7",
    // while "2.6.1x" scans four fields and an empty setting none, so both keep 0, 0, 0 and name
    // "Windows 3.x".
    if (std::sscanf(version.c_str(), "%u.%u.%u%c", &p, &ma, &mi, &extra) == 3) {
        platformId = p;
        major = ma;
        minor = mi;
    }
    return operatingSystemName(platformId, major, minor);
}

}  // namespace riapri
