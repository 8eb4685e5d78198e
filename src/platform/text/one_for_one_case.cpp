/*
 * Applies ICU's simple per-code-point case mappings to UTF-8, decoding each code point, mapping it
 * and re-encoding, so the character count is kept.
 */
#include "platform/text/one_for_one_case.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/text/unicode_string.h"

namespace riapri::text {

namespace {

// Maps every code point of valid UTF-8 through `map`; other texts have only their ASCII letters
// mapped through `ascii`.
template <class CodePointMap, class AsciiMap>
std::string mapEach(std::string_view text, CodePointMap map, AsciiMap ascii) {
    std::string out(text);
    // ASCII texts and texts that aren't valid UTF-8 take the bytewise path; the UTF-8 macros below
    // then only ever see valid input.
    if (detail::isAscii(text) || !detail::isValidUtf8(text)) {
        for (char& c : out) c = ascii(c);
        return out;
    }
    out.clear();
    out.reserve(text.size() + 4);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        const UChar32 mapped = map(c);
        char encoded[U8_MAX_LENGTH];
        int32_t size = 0;
        // A mapped code point may need fewer or more bytes than the original, so the output is
        // rebuilt rather than edited in place.
        U8_APPEND_UNSAFE(encoded, size, mapped);
        out.append(encoded, static_cast<std::size_t>(size));
    }
    return out;
}

}  // namespace

std::string upperOneForOne(std::string_view text) {
    return mapEach(
        text, [](UChar32 c) { return u_toupper(c); }, detail::asciiUpper);
}

std::string foldOneForOne(std::string_view text) {
    return mapEach(
        text, [](UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); }, detail::asciiLower);
}

}  // namespace riapri::text
