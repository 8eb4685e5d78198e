#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Windows paths of the suite ("C:\Program Files (x86)\...", "S:\Struvia\...", "\\SERVER\Struvia\...")
// are served from host folders standing for the drives and network shares. Names below a drive
// or share are matched without regard to case, component by component, as Windows does.
namespace riapri::fs {

// Where each drive and network share lies on this host. The run layer sets it once at start
// from the installation's settings.
struct PathMap {
    struct Share {
        std::string server;  // matched without regard to case
        std::string share;   // matched without regard to case
        std::filesystem::path host;
    };
    std::map<char, std::filesystem::path> drives;  // keyed by the upper-case letter
    std::vector<Share> shares;                     // the first matching row counts
    // How error texts name what would map a missing drive or share: the drive's letter is
    // appended to `driveSettingPrefix`; `shareSetting` is named as it is.
    std::string driveSettingPrefix;
    std::string shareSetting;
};

void setPathMap(PathMap map);
const PathMap& pathMap();

// The host path of a Windows path (a drive letter path or a `\\server\share` path). Each
// component is matched against the existing entries of its folder: the exact spelling when
// present, else the one entry equal without regard to case (when several are, the first in byte
// order); components that match nothing keep the spelling given. Backslashes and slashes both
// separate; a trailing separator is ignored. A relative path or one climbing above its drive or
// share yields nothing. A drive or share that the map does not hold raises PathNotFound (76)
// with a text naming the path and the setting that would map it.
std::optional<std::filesystem::path> resolve(std::string_view windowsPath);

}  // namespace riapri::fs
