/*
 * Resolves a Windows folder path and takes an exclusive lock on every archive below it; a path
 * that does not resolve holds nothing.
 */
#include "archive/held_archives.h"

#include "platform/fs/windows_path.h"
#include "run/copy_settings.h"

namespace riapri::archive {

HeldArchives holdArchivesBelow(std::string_view windowsFolder) {
    const auto host = fs::resolve(windowsFolder);
    if (!host) return {};
    return fs::holdEveryArchive(*host, fs::LockKind::Exclusive, copyRules().busyWait);
}

}  // namespace riapri::archive
