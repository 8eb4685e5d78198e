#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/archive_lock.h"

// The file services the run uses, on Windows paths (see windows_path.h). Failures raise
// riapri::Error with the runtime's numbers: 53 file not found, 61 disk full, 70 permission
// denied, 75 path/file access error, 76 path not found.
namespace riapri::fs {

// True when a regular file exists at the path (a folder of that name does not count).
bool fileExists(std::string_view windowsPath);

// True when a file or a folder exists at the path: a directory lookup with directories included.
bool directoryLookup(std::string_view windowsPath);

// Makes one folder; its parent must exist (76 otherwise), and the folder must not (75).
void makeDirectory(std::string_view windowsPath);

// Told after each piece of a folder copy: the bytes copied so far and the bytes the whole copy
// holds (as measured before it started).
using CopyProgress = std::function<void(std::uint64_t copiedBytes, std::uint64_t totalBytes)>;

// Copies one file directly inside the source folder of a copy in a way of its own: given the
// file's name as listed, a path that leads to it, the open source and the open new file (empty),
// it returns true when it wrote the whole copy, false (having written nothing) to leave it to the
// plain copy. Its failures end the copy as the plain copy's do.
using FileCopier = std::function<bool(const std::string& name, const std::filesystem::path& file, int from, int to)>;

// How a folder copy treats the archives it meets: every file that begins with the database
// engine's header, whatever its name, is copied as a snapshot of one moment of the archive. Under
// the engine's shared lock (archive_lock.h), taken with a wait of up to `busyWait` for a writer
// and held until its last byte is copied; one whose commits are partly in its write-ahead log by
// the engine's online backup; its hot journal (a writer stopped mid-change) copied with it, while
// a live journal, a log or its index beside it never are. An archive another user keeps locked
// past the wait fails the copy (3218, naming it) before its copy takes its name. `plain` leaves
// out the direct writes and the copier: every file goes through the kernel's copy (a switch for
// support, should a file system misbehave).
struct CopyRules {
    std::chrono::milliseconds busyWait = DefaultBusyWait;
    bool plain = false;
};

// Which way the bytes of a copy went, so that support and the tests can tell that a switch took
// hold: the files a FileCopier wrote in a way of its own (their size in the source), the bytes
// written straight to disk (direct_copy.h), and the rest, copied through the kernel.
struct CopyWays {
    std::uint64_t byCopier = 0;
    std::uint64_t direct = 0;
    std::uint64_t throughKernel = 0;

    CopyWays& operator+=(const CopyWays& other) {
        byCopier += other.byCopier;
        direct += other.direct;
        throughKernel += other.throughKernel;
        return *this;
    }
};

// The bytes of the regular files a copy of the folder holds, links followed as copyFolder
// follows them. A missing folder raises 76.
std::uint64_t folderCopySize(std::string_view windowsFolder);

// The bytes an unprivileged user may still write on the file system that holds the path (the
// nearest existing folder of it).
std::uint64_t availableBytes(std::string_view windowsPath);

// Removes the temporary files (".riapri-copy-...") that an interrupted copy left in a folder and
// its subfolders; links are not followed. Returns how many were removed.
int removeCopyLeftovers(std::string_view windowsFolder);

// Removes the folders at a temporary name (".riapri-copy-...") of a host folder, links inside not
// followed: what interrupted whole copies left. Returns how many were removed.
int removeUnfinishedCopies(const std::filesystem::path& hostFolder);

// Makes the entries of a folder of the host (created, renamed, removed) durable: fsync of the
// folder itself. False when it could not be done (errno tells why).
bool syncFolder(const std::filesystem::path& hostFolder) noexcept;

// Copies the folder `source` into the new folder `destination` (see copyFolder)
// so that a folder of that name is always a whole copy: the copy is made in a folder it creates
// itself under a temporary name beside it (".riapri-copy-" + its name), flushed to disk, and only
// then renamed, never over an entry of that name (58 for a folder, 75 for an entry of another
// kind, also at the start). Where the file system refuses the no-replace rename (shares, FUSE) the
// name is checked to be free and renamed plainly: callers hold the installation's lock. A failed
// copy removes what it made; folders of interrupted copies beside the destination, and whatever
// stands at its own temporary name (a planted link, file or FIFO), are removed first, a link
// never followed.
CopyWays copyFolderWhole(std::string_view source, std::string_view destination, const CopyProgress& progress = {},
                         const CopyRules& rules = {});

// True when a folder exists at the path (a link to one counts).
bool folderExists(std::string_view windowsPath);

// Copies the folder `source` to `destination`, recursively. The destination is created when
// missing; when it exists the source is merged into it: files of the same name (matched
// without regard to case) are overwritten, files only in the destination stay. A missing
// source raises 76. Files are streamed by the kernel, never held in memory; a file is
// replaced only once its new content is complete, so a failure never leaves a half-written
// file in place of a whole one. A symbolic link is copied as what it leads to: a file's
// content, a folder's tree (a link back into a folder being copied, which would loop, and a
// link that leads nowhere are passed over). No write goes through a link of the destination:
// a link where a file or a folder goes is replaced by the file or the folder. A
// destination file whose owner has no write permission (the read-only attribute) is not
// overwritten (70). An entry of the wrong kind in the destination (a folder where a file
// goes, or the reverse) raises 75. Files keep their permission bits and modification time,
// and so do the folders the copy creates. Pipes, sockets and devices are not copied; a
// destination inside the source is not copied into itself, and a folder copied onto itself
// raises 70. What was copied before a failure stays. Everything copied is flushed to disk
// (the destination's whole filesystem, once) before the call returns.
// `progress`, when given, is told the bytes copied after each file and every few megabytes.
// `copier`, when given, is offered each archive directly inside the source folder first,
// under its lock. Archives are copied by `rules` (CopyRules above). Returns which way the
// bytes went.
CopyWays copyFolder(std::string_view source, std::string_view destination, const CopyProgress& progress = {},
                    const FileCopier& copier = {}, const CopyRules& rules = {});

}  // namespace riapri::fs
