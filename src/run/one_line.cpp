#include "run/one_line.h"

namespace riapri {

std::string oneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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
