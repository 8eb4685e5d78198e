#pragma once

#include <string>

namespace riapri {

// A Windows path of the installation as the console prints it: the path, then the host path
// it stands for, "C:\...\riepilogo.html (host: /srv/c/.../riepilogo.html)", so that an
// administrator can open it on this machine. The Windows path alone when the host path cannot be
// told (a drive or share without a setting).
std::string withHostPath(const std::string& windowsPath);

// The host path alone, or empty when it cannot be told.
std::string hostPathOf(const std::string& windowsPath);

}  // namespace riapri
