#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte-wise text helpers: ASCII letter case, as the database engine folds names and NOCASE text
// (only the ASCII letters), and blanks at the ends of a text. For the Unicode case mapping the
// suite's code means, see vb_text.h.
namespace riapri::text {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

inline void appendLowerAscii(std::string& out, std::string_view text) {
    for (const char c : text) out += lowerAscii(c);
}

inline std::string lowerAsciiCopy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendLowerAscii(out, text);
    return out;
}

// The text without the blank characters (by default the space alone) at either end.
constexpr std::string_view trimBlanks(std::string_view text, std::string_view blanks = " ") {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Hash and equality for maps keyed by names without regard to ASCII case; transparent, so a
// lookup by string_view allocates nothing.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        std::size_t hash = 1469598103934665603ull;
        for (const char c : text) hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
        return hash;
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return equalsNoCase(a, b); }
};

}  // namespace riapri::text
