#pragma once

#include <string>
#include <string_view>

// Case mappings that change each code point into exactly one code point, so a text keeps its
// length in characters (`ß` stays `ß` instead of growing into `SS`). Texts are UTF-8; a text
// that is not valid UTF-8 has only its ASCII letters mapped and keeps its other bytes.
namespace riapri::text {

// Simple Unicode upper-case mapping.
std::string upperOneForOne(std::string_view text);

// Simple Unicode case folding: two texts that differ only in the letter case of any letters
// fold to the same text.
std::string foldOneForOne(std::string_view text);

}  // namespace riapri::text
