#pragma once

#include <string>
#include <string_view>

#include "platform/fs/unique_fd.h"

namespace riapri {

// One run or restore at a time per installation: an exclusive lock (flock) on a file at the
// installation's root, beside the data folder (outside anything a run or a restore copies, swaps or
// removes), held for the whole run or restore. The kernel releases it when the process ends,
// however it ends, so a killed run never leaves the installation locked.
class InstallationLock {
public:
    // Opens the lock file at a Windows path (made when missing, never through a link) and tries to
    // take the lock without waiting. Raises the runtime's file error, naming the file, when it
    // cannot be opened (a link, a folder, a FIFO, no permission); a lock held by another process is
    // not an error: held() then answers false. On a read-only file system, where nothing can
    // change, a missing lock file counts as held.
    explicit InstallationLock(std::string_view windowsPath);
    InstallationLock(InstallationLock&&) noexcept = default;
    InstallationLock& operator=(InstallationLock&&) noexcept = default;

    bool held() const noexcept { return held_; }

private:
    fs::UniqueFd file_;
    bool held_ = false;
};

// What the operator is told when another run holds the installation.
inline constexpr std::string_view AnotherRunInProgress =
    "RIAPERTURA NON ESEGUITA: UN'ALTRA RIAPERTURA ARCHIVI È IN CORSO SU QUESTA INSTALLAZIONE. "
    "Nessun archivio è stato modificato; riprovare al termine dell'altra esecuzione.";

}  // namespace riapri
