#pragma once

#include <string_view>

namespace riapri::fs {

// A text file opened for appending (created when missing, never truncated); closed when the
// object goes away. Every write reaches the file before it returns.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens the file at a Windows path; an open file is closed first. A missing folder raises 76;
    // a folder of that name, a symbolic link (never followed) or anything else that is not a
    // regular file raises 75, and opening never waits (a FIFO is refused at once).
    void open(std::string_view windowsPath);
    bool isOpen() const noexcept { return fd_ >= 0; }
    void close() noexcept;

    // Writes the bytes as they are and flushes them to the file (no buffering in the process).
    // Raises 75 when no file is open.
    void write(std::string_view bytes);

private:
    int fd_ = -1;
};

}  // namespace riapri::fs
