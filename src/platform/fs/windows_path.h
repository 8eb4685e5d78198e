#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Windows paths of the suite ("C:\Program Files (x86)\...", "c:\Programmi\...") are served from a
// host folder that stands for drive C:. Names are matched without regard to case, component by
// component, as Windows does.
namespace riapri::fs {

// The host folder standing for drive C:: the setting RIAPRI_DRIVE_C, else
// $XDG_DATA_HOME/riapri/drive_c, else ~/.local/share/riapri/drive_c.
std::filesystem::path driveCRoot();

// The host path of a Windows path. Each component is matched against the existing entries of
// its folder: the exact spelling when present, else the one entry equal without regard to case
// (when several are, the first in byte order); components that match nothing keep the spelling
// given. Backslashes and slashes both separate; a trailing separator is ignored. A path on
// another drive, a relative path or one climbing above the drive yields nothing.
std::optional<std::filesystem::path> resolve(std::string_view windowsPath);

}  // namespace riapri::fs
