#pragma once

#include <cstdint>
#include <string>

namespace riapri {

// The display name of a Windows version record: platform id, major and minor version.
std::string operatingSystemName(std::uint32_t platformId, std::uint32_t majorVersion, std::uint32_t minorVersion);

// The name of the operating system the suite runs on. Here the version record comes from the
// setting RIAPRI_WINDOWS_VERSION ("platform.major.minor", for example "2.6.1"); without it the
// version query counts as failed and the numbers stay 0.
std::string windowsVersionName();

}  // namespace riapri
