#pragma once

#include <string>

namespace riapri {

// A setting of the installation: the environment variable of that name when set and not
// empty, else the default.
std::string setting(const char* name, const std::string& defaultValue);

// The password of the suite's database user: the setting RIAPRI_DB_PASSWORD, by default the
// suite's own.
std::string databasePassword();

}  // namespace riapri
