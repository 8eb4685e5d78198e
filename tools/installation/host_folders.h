#pragma once

#include <filesystem>
#include <string_view>

namespace riapri::installation {

// The host folder of `relative` (pieces separated by backslashes or slashes) below `base`, made
// when missing. A piece that matches an existing folder without regard to case reuses it, as
// Windows would, so "dati" and "Dati" never become two folders.
std::filesystem::path makeFolders(const std::filesystem::path& base, std::string_view relative);

}  // namespace riapri::installation
