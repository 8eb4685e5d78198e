/*
 * Opens one company folder once as a directory descriptor, and does every later lookup, rename and
 * sync relative to it, so the path is resolved only at construction. makeCompanyFolder separately
 * creates a missing company folder with another folder's permission bits.
 */
#include "archive/company_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/windows_path.h"
#include "run/layout.h"

namespace riapri::archive {

CompanyFolder::CompanyFolder(std::string_view rootPath, int n) : windowsPath_(layout::companyFolder(rootPath, n)) {
    const auto host = fs::resolve(windowsPath_);
    if (!host) fs::raisePathNotFound();
    host_ = *host;
    fd_ = fs::UniqueFd(::open(host_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_) {
        const Error plain = fs::errorFromErrno(errno);
        // The errno error keeps its number but gains the host path, so the report names the folder
        // that would not open.
        throw Error(plain.number(), plain.description() + ": " + host_.string());
    }
}

bool CompanyFolder::holds(const std::string& name) const {
    struct stat info;
    // AT_SYMLINK_NOFOLLOW makes a link count as present even when its target is missing.
    return ::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool CompanyFolder::holdsFolder(const std::string& name) const {
    struct stat info;
    return ::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

std::string CompanyFolder::freeName(const std::string& base) const {
    std::string name = base;
    for (int number = 2; holds(name); ++number) name = base + "_" + std::to_string(number);
    return name;
}

void CompanyFolder::rename(const std::string& from, const std::string& to) const {
    try {
        fs::renameToFreeName(fd_.get(), from, to);
    } catch (const Error& failure) {
        // A failed rename is raised again with the same number, naming both the source and the
        // target.
        throw Error(failure.number(),
                    failure.description() + ": cannot rename " + (host_ / from).string() + " to " + to);
    }
}

void CompanyFolder::sync() const {
    if (::fsync(fd_.get()) != 0) fs::raiseErrno(errno);
}

void makeCompanyFolder(std::string_view rootPath, int n, std::string_view likeFolder) {
    const auto host = fs::resolve(layout::companyFolder(rootPath, n));
    const auto like = fs::resolve(likeFolder);
    if (!host || !like) fs::raisePathNotFound();
    struct stat info;
    // likeFolder is read before anything is created, so a missing or unreadable model fails with
    // nothing made.
    if (::stat(like->c_str(), &info) != 0) fs::raiseErrno(errno);
    const std::filesystem::path companies = host->parent_path();
    const fs::UniqueFd folder = fs::openOwnFolder(companies);
    const std::string name = host->filename().string();
    // The folder is made owner-only first, then given likeFolder's mode bits; 07777 keeps the
    // permissions plus setuid, setgid and sticky.
    fs::makeOwnFolder(folder.get(), companies, name, S_IRWXU);
    if (::fchmodat(folder.get(), name.c_str(), info.st_mode & 07777, 0) != 0) fs::raiseErrno(errno);
    // The parent's fsync makes the new entry's name durable.
    if (::fsync(folder.get()) != 0) fs::raiseErrno(errno);
}

}  // namespace riapri::archive
