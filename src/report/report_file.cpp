#include "report/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/own_entry.h"

namespace riapri::report {
namespace {

bool taken(int folderFd, const std::string& name) {
    struct stat info;
    return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

std::string writeReportFile(const std::filesystem::path& folder, const std::string& base, std::string_view page) {
    const fs::UniqueFd folderFd = fs::openOwnFolder(folder);
    for (int number = 1;; ++number) {
        std::string name = base;
        if (number > 1) name.append("_").append(std::to_string(number));
        name.append(".html");
        if (taken(folderFd.get(), name)) continue;
        fs::UniqueFd file;
        try {
            file = fs::createOwnFile(folderFd.get(), folder, name, 0666);
        } catch (const Error&) {
            // Another process made the name between the look and the creation: the next one is tried.
            if (taken(folderFd.get(), name)) continue;
            throw;
        }
        try {
            fs::writeAll(file.get(), page);
            if (::fsync(file.get()) != 0) {
                const Error failure = fs::errorFromErrno(errno);
                throw Error(failure.number(), failure.description() + ": " + (folder / name).string());
            }
        } catch (const Error&) {
            // A report cut short (a full disk) is no report: the file just made goes.
            ::unlinkat(folderFd.get(), name.c_str(), 0);
            throw;
        }
        return name;
    }
}

}  // namespace riapri::report
