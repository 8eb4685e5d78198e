#include "app/console/host_path.h"

#include <exception>

#include "platform/fs/windows_path.h"

namespace riapri {

std::string hostPathOf(const std::string& windowsPath) {
    try {
        const auto host = fs::resolve(windowsPath);
        return host ? host->string() : std::string();
    } catch (const std::exception&) {
        // An unmapped drive: the Windows path, printed beside, says where.
        return {};
    }
}

std::string withHostPath(const std::string& windowsPath) {
    const std::string host = hostPathOf(windowsPath);
    return host.empty() ? windowsPath : windowsPath + " (host: " + host + ")";
}

}  // namespace riapri
