#pragma once

#include <string>

namespace riapri {

// A setting of the installation: the environment variable of that name when set and not
// empty, else the default.
std::string setting(const char* name, const std::string& defaultValue);

}  // namespace riapri
