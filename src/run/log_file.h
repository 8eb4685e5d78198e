#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/append_file.h"
#include "run/operator.h"

namespace riapri {

// The run's log file: one line per progress text or message, between double quotes, in the
// Windows-1252 code page. Each line is in the file as soon as it is written, except while the
// log is held (see hold).
class LogFile {
public:
    using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

    explicit LogFile(MonotonicClock now = [] { return std::chrono::steady_clock::now(); });
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens the file at a Windows path for appending. A file already open on the same path stays
    // open, so a second run in the same window goes on writing to it. Only a regular file is
    // opened, never through a symbolic link, and opening never waits (a FIFO in its place is
    // refused at once): anything else raises 75 (path/file access error).
    void open(const std::string& windowsPath);
    bool isOpen() const { return file_.isOpen(); }
    // Writes `"text"` CR LF, line breaks inside the text written as spaces; raises 52 (bad file
    // name or number) when the file is not open.
    void writeLine(std::string_view text);

    // For the many lines of a stock recomputation, one per article: while held, lines are kept
    // and written out together, none later than ProgressHeldAtMost after the previous write-out.
    // Releasing writes out every line kept.
    void hold(bool held);
    // Writes out the lines kept so far.
    void flush();

private:
    fs::AppendFile file_;
    std::string path_;
    MonotonicClock now_;
    bool held_ = false;
    std::string kept_;
    std::chrono::steady_clock::time_point lastWriteOut_{};
};

}  // namespace riapri
