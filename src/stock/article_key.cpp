/*
 * Builds the key by which article codes are matched, and counts a code's leading and trailing
 * blanks; ASCII codes take a quick byte-wise lowercasing path.
 */
#include "stock/article_key.h"

#include "platform/text/one_for_one_case.h"

namespace riapri::stock {

std::string articleKey(std::string_view code) {
    // Most codes are ASCII, where upper-casing then folding is lower-casing.
    std::string key(code);
    for (char& c : key) {
        // On the first byte at or above 0x80, the partly lowered copy is dropped and the untouched
        // code goes through the one-for-one case helpers.
        if (static_cast<unsigned char>(c) >= 0x80) return text::foldOneForOne(text::upperOneForOne(code));
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::pair<std::size_t, std::size_t> blankEdges(std::string_view code) {
    const std::size_t first = code.find_first_not_of(' ');
    // An all-blank or empty code reports its whole length as leading blanks and none trailing,
    // e.g. three blanks give {3, 0}.
    if (first == std::string_view::npos) return {code.size(), 0};
    return {first, code.size() - 1 - code.find_last_not_of(' ')};
}

}  // namespace riapri::stock
