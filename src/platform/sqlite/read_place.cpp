#include "platform/sqlite/read_place.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <system_error>

#include "platform/sqlite/exception.h"

namespace riapri::sqlite {

namespace {

// The program's private folder of copies, removed when the program ends.
class CopiesFolder {
public:
    ~CopiesFolder() {
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path next() {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (folder_.empty()) {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/riapri-read-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr)
                throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "cannot make " + pattern);
            folder_ = pattern;
        }
        const std::filesystem::path place = folder_ / std::to_string(++count_);
        std::filesystem::create_directory(place);
        return place;
    }

private:
    std::mutex mutex_;
    std::filesystem::path folder_;
    int count_ = 0;
};

CopiesFolder& copies() {
    static CopiesFolder folder;
    return folder;
}

bool presentBeside(const std::filesystem::path& file, const char* suffix) {
    struct stat info;
    return ::stat((file.string() + suffix).c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

bool writeAheadLogMode(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char versions[2] = {0, 0};
    const bool read = ::pread(fd, versions, sizeof versions, 18) == static_cast<ssize_t>(sizeof versions);
    ::close(fd);
    return read && (versions[0] == 2 || versions[1] == 2);
}

std::filesystem::path privateCopy(const std::filesystem::path& file) {
    try {
        const std::filesystem::path copy = copies().next() / file.filename();
        std::filesystem::copy_file(file, copy);
        for (const char* suffix : {"-journal", "-wal"}) {
            if (presentBeside(file, suffix)) std::filesystem::copy_file(file.string() + suffix, copy.string() + suffix);
        }
        return copy;
    } catch (const std::filesystem::filesystem_error& failure) {
        throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, failure.what());
    }
}

}  // namespace riapri::sqlite
