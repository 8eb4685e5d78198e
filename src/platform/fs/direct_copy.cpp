#include "platform/fs/direct_copy.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/fs/errno_error.h"

namespace riapri::fs {
namespace {

// Direct writes go by whole blocks of the device; a page is a multiple of every usual size.
constexpr std::uint64_t Block = 4096;
// Small files are not worth a mapping.
constexpr std::uint64_t Smallest = std::uint64_t{1} << 20;
// The window mapped at a time: little memory, few calls.
constexpr std::uint64_t Window = std::uint64_t{8} << 20;

bool directWritingPays(int to) {
    struct statfs info {};
    return ::fstatfs(to, &info) == 0 && info.f_type == EXT4_SUPER_MAGIC;
}

// The copy's status flags with direct writing on, restored whatever happens.
class DirectWriting {
public:
    explicit DirectWriting(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
        on_ = flags_ >= 0 && ::fcntl(fd, F_SETFL, flags_ | O_DIRECT) == 0;
    }
    ~DirectWriting() {
        if (on_) ::fcntl(fd_, F_SETFL, flags_);
    }
    DirectWriting(const DirectWriting&) = delete;
    DirectWriting& operator=(const DirectWriting&) = delete;
    bool on() const { return on_; }

private:
    int fd_;
    int flags_;
    bool on_ = false;
};

// One window of the source, mapped read-only and its pages brought in.
class SourceWindow {
public:
    SourceWindow(int from, std::uint64_t offset, std::uint64_t size)
        : size_(size),
          view_(::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, from, static_cast<off_t>(offset))) {}
    ~SourceWindow() {
        if (view_ != MAP_FAILED) ::munmap(view_, size_);
    }
    SourceWindow(const SourceWindow&) = delete;
    SourceWindow& operator=(const SourceWindow&) = delete;
    const char* bytes() const { return view_ == MAP_FAILED ? nullptr : static_cast<const char*>(view_); }

private:
    std::uint64_t size_;
    void* view_;
};

// Set once at start, read by every copying thread.
std::atomic<bool> allowed{true};

}  // namespace

void setDirectWritesAllowed(bool allowedNow) { allowed = allowedNow; }

bool directWritesAllowed() { return allowed.load(); }

std::uint64_t copyDirectly(int from, int to, const std::function<void(std::uint64_t)>& advanced) {
    struct stat source {};
    if (::fstat(from, &source) != 0 || !S_ISREG(source.st_mode)) return 0;
    const auto size = static_cast<std::uint64_t>(source.st_size);
    if (!directWritesAllowed() || size < Smallest || !directWritingPays(to)) return 0;
    if (::lseek(from, 0, SEEK_CUR) != 0 || ::lseek(to, 0, SEEK_CUR) != 0) return 0;
    const DirectWriting direct(to);
    if (!direct.on()) return 0;

    const std::uint64_t whole = size / Block * Block;
    std::uint64_t done = 0;
    while (done < whole) {
        const std::uint64_t length = std::min(Window, whole - done);
        const SourceWindow window(from, done, length);
        if (!window.bytes()) break;
        const ssize_t written = ::pwrite(to, window.bytes(), length, static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR) continue;
            // Refused (EINVAL), or the source shorter than it was (EFAULT): the rest goes the usual
            // way, which copies up to wherever the source ends.
            if (errno == EINVAL || errno == EFAULT) break;
            raiseErrno(errno);
        }
        // A short direct write may end off a block: the rest then goes the usual way.
        done += static_cast<std::uint64_t>(written);
        if (advanced && written > 0) advanced(static_cast<std::uint64_t>(written));
        if (static_cast<std::uint64_t>(written) < length) break;
    }
    if (::lseek(from, static_cast<off_t>(done), SEEK_SET) < 0 || ::lseek(to, static_cast<off_t>(done), SEEK_SET) < 0) {
        raiseErrno(errno);
    }
    return done;
}

}  // namespace riapri::fs
