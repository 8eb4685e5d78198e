#pragma once

#include <string>
#include <vector>

namespace riapri {

// Puts the installed settings to work at start, before any path is used: hands the drives and
// shares to the file-system layer. Returns what keeps the program from starting (a settings file
// that cannot be read or holds a line that is no setting, a share row that says nothing, a
// password no connection string can carry); an empty list when it can start.
std::vector<std::string> applyInstalledSettings();

}  // namespace riapri
