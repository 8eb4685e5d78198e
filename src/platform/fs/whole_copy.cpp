#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/replacement_entry.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/windows_path.h"

namespace riapri::fs {
namespace {

bool unfinished(const std::string& name) { return name.rfind(TemporaryNamePrefix, 0) == 0; }

// Removes the folders of whole copies that never got their names: they hold nothing but part of
// a copy. Links and files of such names are left alone.
void removeUnfinished(const std::filesystem::path& folder) {
    UniqueFd handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle) raiseErrno(errno);
    for (const std::string& name : folderEntries(handle.get())) {
        struct stat info;
        if (!unfinished(name) || ::fstatat(handle.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode)) {
            continue;
        }
        std::error_code error;
        std::filesystem::remove_all(folder / name, error);
        if (error) raiseErrno(error.value());
    }
}

}  // namespace

bool syncFolder(const std::filesystem::path& hostFolder) noexcept {
    UniqueFd handle(::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle && ::fsync(handle.get()) == 0;
}

void copyFolderWhole(std::string_view source, std::string_view destination, const CopyProgress& progress) {
    const auto host = resolve(destination);
    if (!host) raisePathNotFound();
    const std::filesystem::path parent = host->parent_path();
    removeUnfinished(parent);
    // As CopyFolder: an entry of the wrong kind where the folder goes is an access error.
    const auto status = std::filesystem::symlink_status(*host);
    if (std::filesystem::is_directory(status)) throw Error(errc::FileAlreadyExists, "File already exists");
    if (std::filesystem::exists(status)) raisePathFileAccessError();

    const std::size_t nameStart = destination.find_last_of('\\') + 1;
    const std::string name(destination.substr(nameStart));
    const std::string temporary = TemporaryNamePrefix + name;
    try {
        FileSystemObject().CopyFolder(source, std::string(destination.substr(0, nameStart)) + temporary, progress);
        // Only a complete copy, already on disk, takes the name; never in place of another entry.
        if (::renameat2(AT_FDCWD, (parent / temporary).c_str(), AT_FDCWD, host->c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) throw Error(errc::FileAlreadyExists, "File already exists");
            raiseErrno(errno);
        }
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(parent / temporary, ignored);
        throw;
    }
    if (!syncFolder(parent)) raiseErrno(errno);
}

}  // namespace riapri::fs
