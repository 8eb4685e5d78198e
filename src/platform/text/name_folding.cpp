#include <unicode/uchar.h>

#include "platform/text/ascii.h"
#include "platform/text/unicode_string.h"
#include "platform/text/vb_text.h"

namespace riapri::text {

std::string foldName(std::string_view name) {
    // A name that is not valid UTF-8 (possible on the host's disks) keeps its other bytes, so two
    // such names never fold into the same replacement characters.
    if (detail::isAscii(name) || !detail::isValidUtf8(name)) {
        std::string out(name);
        for (char& c : out) c = lowerAscii(c);
        return out;
    }
    icu::UnicodeString unicode = detail::fromUtf8(name);
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    return detail::toUtf8(unicode);
}

bool sameName(std::string_view a, std::string_view b) {
    if (detail::isAscii(a) && detail::isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
        }
        return true;
    }
    return foldName(a) == foldName(b);
}

}  // namespace riapri::text
