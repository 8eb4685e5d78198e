/*
 * Creates the workgroup file for the given user and password by passing them straight to
 * db::createWorkgroupFile.
 */
#include "platform/db/workgroup.h"
#include "installation.h"

namespace riapri::installation {

void createWorkgroup(const std::filesystem::path& file, const std::string& user, const std::string& password) {
    db::createWorkgroupFile(file, user, password);
}

}  // namespace riapri::installation
