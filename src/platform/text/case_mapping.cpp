/*
 * Upper- and lower-cases UTF-8 text, bytewise for pure ASCII, otherwise through ICU's full
 * mapping, which may change length.
 */
#include <unicode/locid.h>

#include "platform/text/ascii.h"
#include "platform/text/unicode_string.h"
#include "platform/text/vb_text.h"

namespace riapri::text {

std::string UCase(std::string_view text) {
    if (detail::isAscii(text)) {
        std::string out(text);
        for (char& c : out) c = upperAscii(c);
        return out;
    }
    icu::UnicodeString unicode = detail::fromUtf8(text);
    // The root locale applies no language's special rules, so results never depend on the host's
    // locale.
    unicode.toUpper(icu::Locale::getRoot());
    return detail::toUtf8(unicode);
}

std::string LCase(std::string_view text) {
    if (detail::isAscii(text)) {
        std::string out(text);
        for (char& c : out) c = lowerAscii(c);
        return out;
    }
    icu::UnicodeString unicode = detail::fromUtf8(text);
    unicode.toLower(icu::Locale::getRoot());
    return detail::toUtf8(unicode);
}

}  // namespace riapri::text
