#include "platform/fs/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fs/errno_error.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/windows_path.h"

namespace riapri::fs {

AppendFile::~AppendFile() { close(); }

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void AppendFile::open(std::string_view windowsPath) {
    close();
    const auto host = resolve(windowsPath);
    if (!host) raisePathNotFound();
    // A link is not followed (ELOOP) and a FIFO without a reader is refused at once (ENXIO)
    // rather than waited on; whatever else opens must be a regular file.
    const int fd = ::open(host->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) raiseErrno(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        raisePathFileAccessError();
    }
    // Writes to a regular file block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
}

void AppendFile::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void AppendFile::write(std::string_view bytes) {
    if (fd_ < 0) raiseErrno(EBADF);
    // write(2) puts the bytes into the file itself (no user-space buffer), so a reader sees every
    // line as soon as this returns, even if the program ends abruptly afterwards.
    writeAll(fd_, bytes);
}

}  // namespace riapri::fs
