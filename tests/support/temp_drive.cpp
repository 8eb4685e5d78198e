#include "support/temp_drive.h"

#include <cstdlib>
#include <stdexcept>

namespace riapri::test {

TempDrive::TempDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "riapri-drive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    if (const char* old = std::getenv("RIAPRI_DRIVE_C")) previous_ = old;
    setenv("RIAPRI_DRIVE_C", root_.c_str(), 1);
}

TempDrive::~TempDrive() {
    if (previous_) {
        setenv("RIAPRI_DRIVE_C", previous_->c_str(), 1);
    } else {
        unsetenv("RIAPRI_DRIVE_C");
    }
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempDrive::host(const std::string& relative) const {
    std::string slashes = relative;
    for (char& c : slashes) {
        if (c == '\\') c = '/';
    }
    while (!slashes.empty() && slashes.front() == '/') slashes.erase(slashes.begin());
    return root_ / slashes;
}

}  // namespace riapri::test
