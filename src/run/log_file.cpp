#include "run/log_file.h"

#include "platform/error.h"
#include "platform/text/vb_text.h"
#include "run/one_line.h"

namespace riapri {

namespace {
constexpr long BadFileNameOrNumber = 52;
}

void LogFile::open(const std::string& windowsPath) {
    if (file_.isOpen() && path_ == windowsPath) return;
    file_.open(windowsPath);
    path_ = windowsPath;
}

void LogFile::writeLine(std::string_view text) {
    if (!file_.isOpen()) throw Error(BadFileNameOrNumber, "Bad file name or number");
    std::string line;
    line.reserve(text.size() + 4);
    line.append("\"").append(text::toWindows1252(oneLine(text))).append("\"\r\n");
    file_.write(line);
}

}  // namespace riapri
