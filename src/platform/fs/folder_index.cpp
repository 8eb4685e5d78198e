/*
 * Lists a folder's names in byte order and indexes them for Windows-style lookup. The index keeps
 * a set of exact names and a map from each folded name to one chosen spelling. folderEntries feeds
 * the FolderIndex constructor, and add keeps both structures in step as entries are created after
 * the listing.
 */
#include "platform/fs/folder_index.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/fs/errno_error.h"
#include "platform/text/vb_text.h"

namespace riapri::fs {
namespace {

struct DirClose {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::vector<std::string> folderEntries(int folderFd) {
    // A descriptor of its own, so the listing neither moves nor closes the caller's.
    const int own = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) raiseErrno(errno);
    std::unique_ptr<DIR, DirClose> dir(::fdopendir(own));
    if (!dir) {
        const int error = errno;
        ::close(own);
        raiseErrno(error);
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on error, so errno is cleared first and only a
        // nonzero errno marks a failure.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) raiseErrno(errno);
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

FolderIndex::FolderIndex(const std::vector<std::string>& names) {
    for (const auto& name : names) add(name);
}

void FolderIndex::add(const std::string& name) {
    exact_.insert(name);
    auto [slot, inserted] = byFoldedName_.try_emplace(text::foldName(name), name);
    // Among names that fold alike, the smallest in byte order wins whatever the order of the add
    // calls: if "b" and "B" fold alike, adding "b" then "B" keeps "B".
    if (!inserted && name < slot->second) slot->second = name;
}

std::optional<std::string> FolderIndex::find(std::string_view name) const {
    // The exact spelling is tried first, so a name present as typed is never redirected to another
    // spelling.
    if (auto exact = exact_.find(std::string(name)); exact != exact_.end()) return *exact;
    if (auto folded = byFoldedName_.find(text::foldName(name)); folded != byFoldedName_.end()) {
        return folded->second;
    }
    return std::nullopt;
}

}  // namespace riapri::fs
