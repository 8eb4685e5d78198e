#pragma once

#include <sys/types.h>

#include <filesystem>
#include <utility>

// On Linux, closing any descriptor of a file drops every POSIX lock the process holds on it, the
// database engine's own locks included. So a descriptor the program opens outside the engine on
// a file that may be an archive is closed through this keeper: at once when no connection of
// the program is open on the file (same device and inode), else only once the last one closes.
// The engine's connections (sqlite::Database) say when they open and close.
namespace riapri::fs {

// One connection of the engine on a file, from its opening to its closing.
class EngineUse {
public:
    EngineUse() = default;
    explicit EngineUse(const std::filesystem::path& file);
    ~EngineUse() { release(); }
    EngineUse(EngineUse&& other) noexcept
        : device_(other.device_), inode_(std::exchange(other.inode_, 0)), held_(std::exchange(other.held_, false)) {}
    EngineUse& operator=(EngineUse&& other) noexcept {
        if (this != &other) {
            release();
            device_ = other.device_;
            inode_ = std::exchange(other.inode_, 0);
            held_ = std::exchange(other.held_, false);
        }
        return *this;
    }
    EngineUse(const EngineUse&) = delete;
    EngineUse& operator=(const EngineUse&) = delete;

    // Closes the parked descriptors of the file when this was its last connection.
    void release() noexcept;

private:
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool held_ = false;
};

// A descriptor opened outside the engine, closed through the keeper.
class KeptFd {
public:
    KeptFd() = default;
    explicit KeptFd(int fd) noexcept : fd_(fd) {}
    ~KeptFd() { reset(); }
    KeptFd(KeptFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    KeptFd& operator=(KeptFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    KeptFd(const KeptFd&) = delete;
    KeptFd& operator=(const KeptFd&) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    void reset() noexcept;

private:
    int fd_ = -1;
};

// Opens a file read-only (links followed) as a kept descriptor; empty when it cannot (errno says
// why).
KeptFd openKept(const std::filesystem::path& file);

// How many descriptors wait for the engine's connections to close: for tests.
int parkedDescriptors();

}  // namespace riapri::fs
