#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace riapri::stock {

// The form in which article codes are matched: upper-cased and then folded, each letter into
// one letter, so two codes match whenever they differ only in the letter case of any letters
// (`caffè01` and `CAFFÈ01`, `straße` and `STRAẞE`), as the suite's engine matches them. The
// archives' own text comparison folds ASCII letters only, so the matching is done here rather
// than by the engine.
std::string articleKey(std::string_view code);

// How many blanks a code has before its first other character and after its last one.
std::pair<std::size_t, std::size_t> blankEdges(std::string_view code);

}  // namespace riapri::stock
