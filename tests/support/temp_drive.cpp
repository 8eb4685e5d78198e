/*
 * Points drive C: at a fresh scratch folder for the life of one object. The constructor saves the
 * current path map and RIAPRI_DRIVE_C before replacing both, and the destructor puts back exactly
 * what was saved. Drives that are nested must therefore end in reverse order of creation.
 */
#include "support/temp_drive.h"

#include <cstdlib>

namespace riapri::test {

TempDrive::TempDrive(const std::filesystem::path& parent)
    : folder_("riapri-drive", parent), previousMap_(fs::pathMap()) {
    // The old value is copied now, because setenv below overwrites it.
    if (const char* old = std::getenv("RIAPRI_DRIVE_C")) previous_ = old;
    // The setting for programs the test starts, the map for this one.
    setenv("RIAPRI_DRIVE_C", root().c_str(), 1);
    fs::PathMap map = previousMap_;
    // Only the C: entry is replaced; the mappings of other drives are kept.
    map.drives['C'] = root();
    fs::setPathMap(std::move(map));
}

// The scratch folder member is destroyed after this body, so it is removed only after the map and
// the setting are put back.
TempDrive::~TempDrive() {
    fs::setPathMap(previousMap_);
    if (previous_) {
        setenv("RIAPRI_DRIVE_C", previous_->c_str(), 1);
    } else {
        unsetenv("RIAPRI_DRIVE_C");
    }
}

// Example: "\\Dati\\a.txt" becomes root()/"Dati/a.txt". Leading slashes are removed, because
// joining an absolute path would replace root() instead of extending it.
std::filesystem::path TempDrive::host(const std::string& relative) const {
    std::string slashes = relative;
    for (char& c : slashes) {
        if (c == '\\') c = '/';
    }
    while (!slashes.empty() && slashes.front() == '/') slashes.erase(slashes.begin());
    return root() / slashes;
}

}  // namespace riapri::test
