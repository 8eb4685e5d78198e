#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fs/unique_fd.h"

namespace riapri::archive {

// One company's folder (dati\esercizi\Azienda_n), opened once: its year folders are set aside and
// put in place by renames relative to it, never through a link planted at their names. The path
// up to the company folder is followed as the run's work follows it (a companies folder kept
// elsewhere in the installation).
class CompanyFolder {
public:
    // Raises riapri::Error (76) when the folder is missing.
    CompanyFolder(std::string_view rootPath, int n);

    const std::string& windowsPath() const { return windowsPath_; }
    const std::filesystem::path& host() const { return host_; }
    int fd() const { return fd_.get(); }

    // Whether anything (a link included, never followed) stands at the name.
    bool holds(const std::string& name) const;
    // Whether a folder itself (not a link) stands at the name.
    bool holdsFolder(const std::string& name) const;
    // The first of `base`, `base_2`, `base_3`... that nothing in the folder bears.
    std::string freeName(const std::string& base) const;
    // Renames an entry to a name nothing bears (see fs::renameToFreeName).
    void rename(const std::string& from, const std::string& to) const;
    // Makes the renames and removals in the folder durable.
    void sync() const;

private:
    std::string windowsPath_;
    std::filesystem::path host_;
    fs::UniqueFd fd_;
};

// Makes company n's folder, missing from the data folder, with the permissions of `likeFolder`
// (the company's folder in a safety copy), and makes its name durable.
void makeCompanyFolder(std::string_view rootPath, int n, std::string_view likeFolder);

}  // namespace riapri::archive
