#include "installation.h"
#include "platform/db/workgroup.h"

namespace riapri::installation {

void createWorkgroup(const std::filesystem::path& file, const std::string& user, const std::string& password) {
    db::createWorkgroupFile(file, user, password);
}

}  // namespace riapri::installation
