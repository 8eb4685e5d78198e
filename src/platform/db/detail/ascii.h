#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Names and texts compared the way the engine compares them: only the ASCII letters fold
// (SQLite's identifiers and its NOCASE collation work this way).
namespace riapri::db::detail {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

inline bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

inline void appendLowerAscii(std::string& out, std::string_view text) {
    for (char c : text) out += lowerAscii(c);
}

inline std::string lowerAsciiCopy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendLowerAscii(out, text);
    return out;
}

// Hash and equality for maps keyed by names without regard to ASCII case; transparent, so a
// lookup by string_view allocates nothing.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        std::size_t hash = 1469598103934665603ull;
        for (char c : text) hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
        return hash;
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return equalsNoCase(a, b); }
};

}  // namespace riapri::db::detail
