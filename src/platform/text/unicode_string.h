#pragma once

#include <string>
#include <string_view>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

// Conversions between the system's UTF-8 texts and ICU strings, for the text functions only.
namespace riapri::text::detail {

// Invalid UTF-8 sequences become U+FFFD, so any byte string can be converted safely.
inline icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Pure ASCII texts (most names and codes) take the fast paths: their case mapping, folding and
// Windows-1252 form are byte-wise.
inline bool isAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

inline bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace riapri::text::detail
