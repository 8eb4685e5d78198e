#include "platform/fs/stream_copy.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/fs/direct_copy.h"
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

// Calls `copyChunk` (one kernel call that copies at most a chunk between the files' own offsets)
// until the source's end, telling each piece.
template <class CopyChunk>
Outcome copyByKernel(CopyChunk copyChunk, const Advanced& advanced) {
    for (;;) {
        const ssize_t copied = copyChunk();
        if (copied == 0) return Outcome::Done;
        if (copied < 0) {
            if (errno == EINTR) continue;
            if (unsupported(errno)) return Outcome::Unsupported;
            raiseErrno(errno);
        }
        tell(advanced, static_cast<std::uint64_t>(copied));
    }
}

Outcome copyFileRange(int from, int to, const Advanced& advanced) {
    return copyByKernel([from, to] { return ::copy_file_range(from, nullptr, to, nullptr, kernelChunk, 0); }, advanced);
}

Outcome sendFile(int from, int to, const Advanced& advanced) {
    return copyByKernel([from, to] { return ::sendfile(to, from, nullptr, kernelChunk); }, advanced);
}

// pread and pwrite through a buffer, for where the kernel cannot copy between the two files: from
// `offset` of both, `length` bytes, or without one up to the source's end. The files' own offsets
// stay as they are.
void copyThroughBuffer(int from, int to, off_t offset, std::optional<std::uint64_t> length, const Advanced& advanced) {
    const auto buffer = std::make_unique<char[]>(bufferSize);
    while (!length || *length > 0) {
        const std::uint64_t wanted = length ? std::min<std::uint64_t>(*length, bufferSize) : bufferSize;
        const ssize_t got = ::pread(from, buffer.get(), wanted, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        if (got == 0) {
            if (length) raiseErrno(EIO);  // the file is shorter than it was measured
            return;
        }
        writeAt(to, buffer.get(), static_cast<std::size_t>(got), static_cast<std::uint64_t>(offset));
        tell(advanced, static_cast<std::uint64_t>(got));
        offset += got;
        if (length) *length -= static_cast<std::uint64_t>(got);
    }
}

// The last way: on from where the earlier ones stopped, which left both files' offsets alike.
void readAndWrite(int from, int to, const Advanced& advanced) {
    const off_t offset = ::lseek(from, 0, SEEK_CUR);
    if (offset < 0) raiseErrno(errno);
    copyThroughBuffer(from, to, offset, std::nullopt, advanced);
}

}  // namespace

void writeAt(int to, const void* bytes, std::size_t size, std::uint64_t offset) {
    const char* next = static_cast<const char*>(bytes);
    auto at = static_cast<off_t>(offset);
    while (size > 0) {
        const ssize_t written = ::pwrite(to, next, size, at);
        if (written < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        next += written;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void copyRange(int from, int to, std::uint64_t offset, std::uint64_t length) {
    auto in = static_cast<off_t>(offset);
    auto out = static_cast<off_t>(offset);
    while (length > 0) {
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, std::min<std::uint64_t>(length, kernelChunk), 0);
        if (copied < 0) {
            if (errno == EINTR) continue;
            if (unsupported(errno)) return copyThroughBuffer(from, to, in, length, {});
            raiseErrno(errno);
        }
        if (copied == 0) raiseErrno(EIO);  // the file is shorter than it was measured
        length -= static_cast<std::uint64_t>(copied);
    }
}

std::uint64_t streamContents(int from, int to, const Advanced& advanced, bool direct) {
    const std::uint64_t directly = direct ? copyDirectly(from, to, advanced) : 0;
    if (copyFileRange(from, to, advanced) == Outcome::Done) return directly;
    if (sendFile(from, to, advanced) == Outcome::Done) return directly;
    readAndWrite(from, to, advanced);
    return directly;
}

}  // namespace riapri::fs
