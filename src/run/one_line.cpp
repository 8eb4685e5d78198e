#include "run/one_line.h"

namespace riapri {

std::string oneLine(std::string_view text) {
    // Every line break starts with one of these bytes; most texts (one per article) have none.
    const std::size_t first = text.find_first_of("\r\n\xC2\xE2");
    if (first == std::string_view::npos) return std::string(text);
    std::string line(text.substr(0, first));
    line.reserve(text.size());
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += ' ';
        } else if (c == '\n') {
            line += ' ';
        } else if (text.substr(i, 2) == "\xC2\x85") {  // U+0085 next line
            line += ' ';
            i += 1;
        } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {  // U+2028, U+2029
            line += ' ';
            i += 2;
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace riapri
