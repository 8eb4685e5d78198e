#pragma once

#include <string>

#include "platform/fs/unique_fd.h"

// New content for an entry of a folder is written under a hidden temporary name in the same
// folder and then renamed over the entry, so the entry is always either the old whole file or
// the new whole file.
namespace riapri::fs {

// A regular file being written under a temporary name in a folder; removed again unless it is
// put in place.
class ReplacementFile {
public:
    explicit ReplacementFile(int folderFd);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int fd() const noexcept { return file_.get(); }
    // Renames the file over `name` (made when missing, replaced when present).
    void putInPlaceOf(const std::string& name);

private:
    int folderFd_;
    std::string temporaryName_;
    UniqueFd file_;
    bool placed_ = false;
};

// The name prefix of the temporary files: what an interrupted copy leaves behind.
inline constexpr const char* TemporaryNamePrefix = ".riapri-copy-";

}  // namespace riapri::fs
