#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/fs/archive_lock.h"

namespace riapri::archive {

// The engine's exclusive lock on every archive below a folder of the installation (a Windows
// path), waiting for other users as the settings say (RIAPRI_BUSY_SECONDS): what a restore or an
// undo holds while it renames them away, so that no user's archive is taken from under them.
// Raises 3218, naming the archive and saying that a user is still working in it, when one stays
// in use; nothing is held then.
using HeldArchives = std::vector<std::unique_ptr<fs::HeldArchive>>;
HeldArchives holdArchivesBelow(std::string_view windowsFolder);

}  // namespace riapri::archive
