#include "run/installation_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/fs/errno_error.h"
#include "platform/fs/windows_path.h"

namespace riapri {

InstallationLock::InstallationLock(std::string_view windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host) fs::raisePathNotFound();
    file_ = fs::UniqueFd(::open(host->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!file_) fs::raiseErrno(errno);
    for (;;) {
        if (::flock(file_.get(), LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return;
        fs::raiseErrno(errno);
    }
}

}  // namespace riapri
