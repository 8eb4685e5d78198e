#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/windows_path.h"
#include "run/settings.h"

namespace riapri {

// Where the suite's drives and network shares lie on this host, from the settings:
// RIAPRI_DRIVE_<letter> for every drive (drive C: by default under the user's data folder) and
// one row `\\server\share=/host/folder` per RIAPRI_SHARE line (the first row for a share counts,
// so the environment's and the user's win).
struct PathSettings {
    fs::PathMap map;
    std::vector<std::string> problems;  // rows of the share table that say nothing sensible
};
PathSettings readPathSettings(const Settings& settings);

// $XDG_DATA_HOME/riapri/drive_c, else ~/.local/share/riapri/drive_c.
std::filesystem::path defaultDriveCRoot();

// Hands the installed settings' path map to the file-system layer; what is wrong with them goes
// to `problems`. Called once at start, before any path is used.
void applyPathSettings(std::vector<std::string>& problems);

}  // namespace riapri
