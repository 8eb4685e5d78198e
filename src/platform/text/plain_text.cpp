/*
 * Trims spaces and replaces every non-overlapping match, scanning left to right.
 */
#include "platform/text/vb_text.h"

#include "platform/text/ascii.h"

namespace riapri::text {

std::string Trim(std::string_view text) { return std::string(trimBlanks(text)); }

std::string Replace(std::string_view text, std::string_view find, std::string_view with) {
    // An empty search text leaves the text as it is.
    if (find.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search resumes after each replacement, so Replace("aaa", "aa", "b") gives "ba".
    for (auto at = text.find(find); at != std::string_view::npos; at = text.find(find, from)) {
        out.append(text.substr(from, at - from));
        out.append(with);
        from = at + find.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace riapri::text
