#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/fs/windows_path.h"
#include "support/scratch_folder.h"

namespace riapri::test {

// A fresh temporary folder standing for drive C: for the life of the object (the setting
// RIAPRI_DRIVE_C and the path map point at it, and are put back afterwards). The folder is
// removed at the end.
class TempDrive {
public:
    // The folder is made in `parent`, the system's temporary folder unless a test needs a file
    // system of its own.
    explicit TempDrive(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::filesystem::path& root() const { return folder_.path(); }
    // The host path of a path relative to the drive, written with backslashes or slashes.
    std::filesystem::path host(const std::string& relative) const;

private:
    ScratchFolder folder_;
    fs::PathMap previousMap_;
    std::optional<std::string> previous_;
};

}  // namespace riapri::test
