#include "platform/fs/kept_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

namespace riapri::fs {
namespace {

struct FileUse {
    int connections = 0;
    std::vector<int> parked;  // descriptors whose closing waits for the connections
};

struct Keeper {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, FileUse> files;
};

Keeper& keeper() {
    static Keeper* const instance = new Keeper;  // lives as long as any connection may close
    return *instance;
}

}  // namespace

EngineUse::EngineUse(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;  // the engine will make it: nothing to drop yet
    device_ = info.st_dev;
    inode_ = info.st_ino;
    held_ = true;
    Keeper& k = keeper();
    const std::lock_guard guard(k.mutex);
    ++k.files[{device_, inode_}].connections;
}

void EngineUse::release() noexcept {
    if (!held_) return;
    held_ = false;
    Keeper& k = keeper();
    const std::lock_guard guard(k.mutex);
    const auto use = k.files.find({device_, inode_});
    if (use == k.files.end()) return;
    if (--use->second.connections > 0) return;
    for (const int fd : use->second.parked) ::close(fd);
    k.files.erase(use);
}

void KeptFd::reset() noexcept {
    if (fd_ < 0) return;
    const int fd = std::exchange(fd_, -1);
    struct stat info {};
    // Closed under the keeper's lock, so no connection can begin in between.
    Keeper& k = keeper();
    const std::lock_guard guard(k.mutex);
    if (::fstat(fd, &info) == 0) {
        const auto use = k.files.find({info.st_dev, info.st_ino});
        if (use != k.files.end() && use->second.connections > 0) {
            use->second.parked.push_back(fd);
            return;
        }
    }
    ::close(fd);
}

KeptFd openKept(const std::filesystem::path& file) { return KeptFd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)); }

int parkedDescriptors() {
    Keeper& k = keeper();
    const std::lock_guard guard(k.mutex);
    int count = 0;
    for (const auto& [file, use] : k.files) count += static_cast<int>(use.parked.size());
    return count;
}

}  // namespace riapri::fs
