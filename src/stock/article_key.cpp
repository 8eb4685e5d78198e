#include "stock/article_key.h"

#include "platform/text/one_for_one_case.h"

namespace riapri::stock {

std::string articleKey(std::string_view code) {
    // Most codes are ASCII, where upper-casing then folding is lower-casing.
    std::string key(code);
    for (char& c : key) {
        if (static_cast<unsigned char>(c) >= 0x80) return text::foldOneForOne(text::upperOneForOne(code));
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace riapri::stock
