/*
 * The journalled folder swap. commit records the staging folder's device and inode in a journal,
 * exchanges staging and place with renameat2(RENAME_EXCHANGE), then clears the old content. settle
 * reads that journal at the next start and compares the place's identity with the recorded one to
 * learn whether the exchange happened. The journal is first written under a .nuovo name and then
 * renamed, so a file at the journal's name holds a whole record.
 */
#include "app/console/folder_exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"

namespace riapri {

namespace {

struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const Identity&) const = default;
};

// lstat identifies a symbolic link at the name itself, not its target; the result is false when
// the name cannot be read.
bool identify(const std::filesystem::path& folder, Identity& identity) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) return false;
    identity = {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
    return true;
}

[[noreturn]] void fail(const std::string& what, int error) {
    throw Error(errc::PathFileAccessError, what + ": " + std::strerror(error));
}

void removeTree(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error) fail("cannot remove " + folder.string(), error.value());
}

}  // namespace

FolderExchange::FolderExchange(std::filesystem::path place) : place_(std::move(place)) {}

std::filesystem::path FolderExchange::staging() const {
    return place_.parent_path() / (place_.filename().string() + ".ripristino");
}

std::filesystem::path FolderExchange::journal() const {
    return place_.parent_path() / (place_.filename().string() + ".ripristino.giornale");
}

FolderExchange::Settled FolderExchange::settle() const {
    std::ifstream in(journal());
    Identity staged;
    // Counts as journalled only when both numbers could be read; an empty or cut journal counts as
    // absent.
    const bool journalled = in && (in >> staged.device >> staged.inode);
    in.close();
    const bool leftover = std::filesystem::exists(std::filesystem::symlink_status(staging()));
    // A journal being written when the process stopped never named a complete staging folder.
    std::filesystem::remove(journal().string() + ".nuovo");
    if (!journalled && !leftover) {
        std::filesystem::remove(journal());
        return Settled::Nothing;
    }
    Identity current;
    // The exchange moves the staging folder, inode included, to the place. The swap happened
    // exactly when the place now carries the recorded identity; without a journal it counts as not
    // swapped.
    const bool swapped = journalled && identify(place_, current) && current == staged;
    // Either way what stands at the staging name is not the data: the old content after the
    // swap, an unfinished or unused new one before it.
    if (leftover) removeTree(staging());
    std::filesystem::remove(journal());
    fs::syncFolder(place_.parent_path());
    return swapped ? Settled::Finished : Settled::Undone;
}

void FolderExchange::commit() const {
    Identity staged;
    if (!identify(staging(), staged)) fail("cannot read " + staging().string(), errno);
    {
        const std::filesystem::path written = journal().string() + ".nuovo";
        std::ofstream out(written, std::ios::trunc);
        out << staged.device << ' ' << staged.inode << '\n';
        out.close();
        if (!out) fail("cannot write " + written.string(), errno);
        // The file is reopened to fsync its contents before the rename makes it the journal; a
        // failed open skips only the sync.
        const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        if (std::rename(written.c_str(), journal().c_str()) != 0) fail("cannot write " + journal().string(), errno);
        fs::syncFolder(place_.parent_path());
    }
    testStopPoint("journal-written");
    // errno is kept before settle() runs. settle() then finds the journal present and the place
    // unswapped, so it removes the staging folder and the journal.
    if (::renameat2(AT_FDCWD, staging().c_str(), AT_FDCWD, place_.c_str(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        settle();
        fail("cannot put " + staging().string() + " in the place of " + place_.string(), error);
    }
    fs::syncFolder(place_.parent_path());
    testStopPoint("exchanged");
    // The place holds the new folder now: a failure to clear the old one is mended by settle().
    std::error_code leftover;
    std::filesystem::remove_all(staging(), leftover);
    // The journal stays, so the next settle() finds the swap done and removes the leftover.
    if (leftover) return;
    testStopPoint("old-removed");
    std::filesystem::remove(journal());
    fs::syncFolder(place_.parent_path());
}

}  // namespace riapri
