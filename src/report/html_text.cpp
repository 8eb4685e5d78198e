/*
 * Escapes the four characters that would break HTML text or a double-quoted attribute; every other
 * byte is copied as it is.
 */
#include "report/html_text.h"

namespace riapri::report {

std::string html(const std::string& text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

}  // namespace riapri::report
