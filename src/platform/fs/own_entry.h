#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fs/unique_fd.h"

// The one rule for every entry the program writes or creates (safety copies and their temporary
// names, new-year folders, the report, the log, the lock, the restore's staging, journal and
// set-aside folders): never through a symbolic link and never into a FIFO, socket or device.
// Entries are reached with openat relative to a folder opened once, the last component is never
// followed (O_NOFOLLOW), new files are made with O_EXCL, and opening never waits on a FIFO. What
// stands in the way raises 75 (Path/File access error) with a description naming the host path,
// before anything is changed; only a leftover of the program's own (a temporary name) is removed
// in its place.
namespace riapri::fs {

// Opens a folder of the host to work in; the folder itself must not be a link (75 naming it),
// a missing one raises 76.
UniqueFd openOwnFolder(const std::filesystem::path& folder);

// Makes the new regular file `name` in the folder (O_EXCL): whatever exists at the name, a link
// included, raises 75 naming `folder / name`. Opened for writing.
UniqueFd createOwnFile(int folderFd, const std::filesystem::path& folder, const std::string& name, mode_t mode);

// Opens the regular file `name` of the folder for reading and writing, made when missing; a link,
// a folder, a FIFO or a device there raises 75 naming `folder / name`, a file that may not be
// written 70 naming it.
UniqueFd openOwnFile(int folderFd, const std::filesystem::path& folder, const std::string& name);

// Writes every byte to an open file, taking up short and interrupted writes.
void writeAll(int fd, std::string_view bytes);

// Makes the new regular file at a host path (as createOwnFile, in its folder) holding `bytes`,
// flushed to disk before the call returns.
void writeNewFile(const std::filesystem::path& file, std::string_view bytes);

// Makes the new folder `name` in the folder; whatever exists at the name raises 75 naming it.
void makeOwnFolder(int folderFd, const std::filesystem::path& folder, const std::string& name, mode_t mode);

// Removes whatever stands at `name` in the folder: a link (not what it leads to), a file, or a
// folder with all it holds (links inside are removed, never followed). Used only on names that
// belong to the program (temporary and staging names). Nothing there is not an error.
void removeOwnEntry(int folderFd, const std::string& name);

// Gives `from` the name `to` in the same folder, never in place of an existing entry (58 for a
// folder there, 75 for anything else). Where the file system refuses the kernel's no-replace
// rename (network shares, FUSE), the name is checked to be free and a plain rename is made: the
// callers hold the installation's lock, so no other run or restore can take the name meanwhile.
void renameToFreeName(int folderFd, const std::string& from, const std::string& to);

// The description of an entry found where the program must make or write one of its own.
[[noreturn]] void raiseInTheWay(const std::filesystem::path& path, const char* what);

}  // namespace riapri::fs
