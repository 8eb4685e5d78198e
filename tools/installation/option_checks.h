#pragma once

#include <string>
#include <string_view>

#include "installation.h"

namespace riapri::installation {

// Raises riapri::Error (InvalidArgument) when the company options are out of range.
void checkCompanyOptions(const CompanyOptions& options);

// The part of a Windows path on C: after "C:\" (either case of the drive letter); the path has
// been accepted by checkOptions.
std::string_view afterDriveC(std::string_view windowsPath);

}  // namespace riapri::installation
