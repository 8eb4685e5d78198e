#include "platform/fs/stream_copy.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/fs/errno_error.h"

namespace riapri::fs {
namespace {

// Small enough pieces that a copy's progress moves while a large archive is copied.
constexpr std::size_t kernelChunk = std::size_t{16} << 20;
constexpr std::size_t bufferSize = std::size_t{256} << 10;

// The errors that mean "this way of copying is not available here", not a failed copy.
bool unsupported(int error) { return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

enum class Outcome { Done, Unsupported };

// Both calls work on the files' own offsets, so a later way of copying goes on where an earlier
// one stopped.
using Advanced = std::function<void(std::uint64_t)>;

void tell(const Advanced& advanced, std::uint64_t bytes) {
    if (advanced) advanced(bytes);
}

Outcome copyFileRange(int from, int to, const Advanced& advanced) {
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kernelChunk, 0);
        if (copied == 0) return Outcome::Done;
        if (copied < 0) {
            if (errno == EINTR) continue;
            if (unsupported(errno)) return Outcome::Unsupported;
            raiseErrno(errno);
        }
        tell(advanced, static_cast<std::uint64_t>(copied));
    }
}

Outcome sendFile(int from, int to, const Advanced& advanced) {
    for (;;) {
        const ssize_t copied = ::sendfile(to, from, nullptr, kernelChunk);
        if (copied == 0) return Outcome::Done;
        if (copied < 0) {
            if (errno == EINTR) continue;
            if (unsupported(errno)) return Outcome::Unsupported;
            raiseErrno(errno);
        }
        tell(advanced, static_cast<std::uint64_t>(copied));
    }
}

void writeAll(int to, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(to, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void readAndWrite(int from, int to, const Advanced& advanced) {
    const auto buffer = std::make_unique<char[]>(bufferSize);
    for (;;) {
        const ssize_t got = ::read(from, buffer.get(), bufferSize);
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        writeAll(to, buffer.get(), static_cast<std::size_t>(got));
        tell(advanced, static_cast<std::uint64_t>(got));
    }
}

}  // namespace

void streamContents(int from, int to, const Advanced& advanced) {
    if (copyFileRange(from, to, advanced) == Outcome::Done) return;
    if (sendFile(from, to, advanced) == Outcome::Done) return;
    readAndWrite(from, to, advanced);
}

}  // namespace riapri::fs
