#pragma once

#include <string>
#include <string_view>

#include "platform/fs/append_file.h"

namespace riapri {

// The run's log file: one line per progress text, between double quotes, in the Windows-1252
// code page, each line on disk as soon as it is written.
class LogFile {
public:
    // Opens the file at a Windows path for appending. A file already open on the same path stays
    // open, so a second run in the same window goes on writing to it.
    void open(const std::string& windowsPath);
    bool isOpen() const { return file_.isOpen(); }
    // Writes `"text"` CR LF; raises 52 (bad file name or number) when the file is not open.
    void writeLine(std::string_view text);

private:
    fs::AppendFile file_;
    std::string path_;
};

}  // namespace riapri
