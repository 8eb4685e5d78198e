/*
 * Writes new content under a random temporary name in the folder, opened with O_EXCL, and renames
 * it over the target with putInPlaceOf; until that rename succeeds, the destructor unlinks the
 * temporary file.
 */
#include "platform/fs/replacement_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/fs/errno_error.h"

namespace riapri::fs {
namespace {

std::string temporaryName() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char name[40];
    // With the 13-character prefix, 16 hex digits and the terminator take 30 of the 40 bytes.
    std::snprintf(name, sizeof name, "%s%016llx", TemporaryNamePrefix, static_cast<unsigned long long>(generator()));
    return name;
}

// Calls `make` with fresh temporary names until one is free; returns the name taken.
template <typename Make>
std::string takeTemporaryName(Make make) {
    for (int attempt = 0;; ++attempt) {
        std::string name = temporaryName();
        if (make(name)) return name;
        // Only a taken name (EEXIST) is retried, up to 101 names.
        if (errno != EEXIST || attempt == 100) raiseErrno(errno);
    }
}

}  // namespace

ReplacementFile::ReplacementFile(int folderFd) : folderFd_(folderFd) {
    temporaryName_ = takeTemporaryName([&](const std::string& name) {
        file_ = UniqueFd(::openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        return static_cast<bool>(file_);
    });
}

ReplacementFile::~ReplacementFile() {
    if (!placed_) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
}

void ReplacementFile::putInPlaceOf(const std::string& name) {
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, name.c_str()) != 0) raiseErrno(errno);
    // Set only after the rename succeeds, so a failed rename still lets the destructor remove the
    // temporary file.
    placed_ = true;
}

}  // namespace riapri::fs
