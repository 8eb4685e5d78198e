#pragma once

#include <string>
#include <string_view>

#include "platform/fs/append_file.h"

namespace riapri {

// The run's log file: one line per progress text or message, between double quotes, in the
// Windows-1252 code page, each line on disk as soon as it is written.
class LogFile {
public:
    // Opens the file at a Windows path for appending. A file already open on the same path stays
    // open, so a second run in the same window goes on writing to it. Only a regular file is
    // opened, never through a symbolic link, and opening never waits (a FIFO in its place is
    // refused at once): anything else raises 75 (path/file access error).
    void open(const std::string& windowsPath);
    bool isOpen() const { return file_.isOpen(); }
    // Writes `"text"` CR LF, line breaks inside the text written as spaces; raises 52 (bad file
    // name or number) when the file is not open.
    void writeLine(std::string_view text);

private:
    fs::AppendFile file_;
    std::string path_;
};

}  // namespace riapri
