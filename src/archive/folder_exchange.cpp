#include "archive/folder_exchange.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/unique_fd.h"
#include "platform/test_stop.h"

namespace riapri::archive {

namespace {

struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const Identity&) const = default;
};

bool identify(const std::filesystem::path& folder, Identity& identity) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) return false;
    identity = {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
    return true;
}

bool present(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

[[noreturn]] void fail(const std::string& what, int error) {
    throw Error(errc::PathFileAccessError, what + ": " + std::generic_category().message(error));
}

// The folder that holds the place, opened once: every name is handled relative to it.
fs::UniqueFd openParent(const std::filesystem::path& place) {
    fs::UniqueFd parent(::open(place.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent) fail("cannot open " + place.parent_path().string(), errno);
    return parent;
}

void removeEntry(int parentFd, const std::filesystem::path& path) {
    try {
        fs::removeOwnEntry(parentFd, path.filename().string());
    } catch (const Error& failure) {
        throw Error(failure.number(), "cannot remove " + path.string() + ": " + failure.description());
    }
}

void renameIn(int parentFd, const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat(parentFd, from.filename().c_str(), parentFd, to.filename().c_str()) != 0) {
        fail("cannot rename " + from.string() + " to " + to.filename().string(), errno);
    }
}

// The errors of a file system that does not know the kernel's exchange of two names.
bool exchangeRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// The staging folder a journal names, read only from a regular file: a link or a FIFO planted at
// the journal's name is no journal (and is removed with it), never followed nor waited on.
bool readJournal(int parentFd, const std::filesystem::path& journal, Identity& staged) {
    const fs::UniqueFd fd(
        ::openat(parentFd, journal.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    std::istringstream in(text);
    return static_cast<bool>(in >> staged.device >> staged.inode);
}

}  // namespace

FolderExchange::FolderExchange(std::filesystem::path place) : place_(std::move(place)) {}

std::filesystem::path FolderExchange::staging() const {
    return place_.parent_path() / (place_.filename().string() + ".ripristino");
}

std::filesystem::path FolderExchange::setAside() const {
    return place_.parent_path() / (place_.filename().string() + SetAsideSuffix);
}

std::filesystem::path FolderExchange::journal() const {
    return place_.parent_path() / (place_.filename().string() + ".ripristino.giornale");
}

void FolderExchange::makeStaging() const {
    const fs::UniqueFd parent = openParent(place_);
    fs::makeOwnFolder(parent.get(), place_.parent_path(), staging().filename().string(), S_IRWXU);
}

FolderExchange::Recovery FolderExchange::recover() const {
    const fs::UniqueFd parent = openParent(place_);
    Identity staged;
    bool journalled = false;
    journalled = readJournal(parent.get(), journal(), staged);
    // A journal being written when the process stopped never named a complete staging folder.
    removeEntry(parent.get(), journal().string() + ".nuovo");
    const bool leftover = present(staging());
    const bool asideLeft = present(setAside());
    if (!journalled && !leftover && !asideLeft) {
        removeEntry(parent.get(), journal());
        return Recovery::Nothing;
    }
    Identity current;
    const bool swapped = journalled && identify(place_, current) && current == staged;
    // Stopped between the two renames that stand in for the exchange: the old content goes back.
    if (!swapped && asideLeft && !present(place_)) renameIn(parent.get(), setAside(), place_);
    // Either way what stands at the staging name is not the data: the old content after the
    // exchange, an unfinished or unused new one before it; after the two renames the old content
    // is the set-aside folder.
    if (leftover) removeEntry(parent.get(), staging());
    if (swapped && asideLeft) removeEntry(parent.get(), setAside());
    removeEntry(parent.get(), journal());
    ::fsync(parent.get());
    return swapped ? Recovery::Finished : Recovery::Undone;
}

void FolderExchange::commit(const std::function<void()>& exchanged) const {
    const fs::UniqueFd parent = openParent(place_);
    Identity staged;
    if (!identify(staging(), staged)) fail("cannot read " + staging().string(), errno);
    {
        const std::filesystem::path written = journal().string() + ".nuovo";
        removeEntry(parent.get(), written);
        fs::writeNewFile(written, std::to_string(staged.device) + ' ' + std::to_string(staged.inode) + '\n');
        renameIn(parent.get(), written, journal());
        ::fsync(parent.get());
    }
    testStopPoint("journal-written");
    std::filesystem::path old = staging();
    if (::renameat2(parent.get(), staging().filename().c_str(), parent.get(), place_.filename().c_str(),
                    RENAME_EXCHANGE) != 0) {
        const int error = errno;
        if (!exchangeRefused(error)) {
            recover();
            fail("cannot put " + staging().string() + " in the place of " + place_.string(), error);
        }
        // Shares and FUSE file systems refuse the exchange: two plain renames, the journal telling
        // the next start which of them was made.
        try {
            removeEntry(parent.get(), setAside());
            renameIn(parent.get(), place_, setAside());
            ::fsync(parent.get());
            testStopPoint("set-aside");
            renameIn(parent.get(), staging(), place_);
        } catch (...) {
            recover();
            throw;
        }
        old = setAside();
    }
    ::fsync(parent.get());
    testStopPoint("exchanged");
    if (exchanged) exchanged();
    // The place holds the new folder now: a failure to clear the old one is mended by recover().
    try {
        removeEntry(parent.get(), old);
    } catch (const Error&) {
        return;
    }
    testStopPoint("old-removed");
    removeEntry(parent.get(), journal());
    ::fsync(parent.get());
}

}  // namespace riapri::archive
