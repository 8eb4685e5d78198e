#include "run/log_file.h"

#include "platform/error.h"
#include "platform/text/vb_text.h"
#include "run/one_line.h"

namespace riapri {

namespace {
constexpr long BadFileNameOrNumber = 52;
// Beyond this many bytes kept, the lines are written out whatever the time.
constexpr std::size_t KeepAtMost = std::size_t{64} * 1024;
}  // namespace

LogFile::LogFile(MonotonicClock now) : now_(std::move(now)) {}

LogFile::~LogFile() {
    try {
        flush();
    } catch (const std::exception&) {
        // Nothing can be told any more; the lines written out before stay.
    }
}

void LogFile::open(const std::string& windowsPath) {
    if (file_.isOpen() && path_ == windowsPath) return;
    flush();
    file_.open(windowsPath);
    path_ = windowsPath;
}

void LogFile::writeLine(std::string_view text) {
    if (!file_.isOpen()) throw Error(BadFileNameOrNumber, "Bad file name or number");
    kept_.append("\"").append(text::toWindows1252(oneLine(text))).append("\"\r\n");
    if (!held_ || kept_.size() >= KeepAtMost || now_() - lastWriteOut_ >= ProgressHeldAtMost) flush();
}

void LogFile::hold(bool held) {
    if (!held) flush();
    held_ = held;
    lastWriteOut_ = now_();
}

void LogFile::flush() {
    if (kept_.empty()) return;
    // The lines leave the buffer first: a failed write is raised once, not again for every
    // later line.
    const std::string lines = std::move(kept_);
    kept_.clear();
    lastWriteOut_ = now_();
    file_.write(lines);
}

}  // namespace riapri
