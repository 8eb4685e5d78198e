#pragma once

#include <string>
#include <string_view>

namespace riapri::stock {

// An article code as it goes between single quotes in a command text or a search criteria:
// upper case, without blanks at either end, every apostrophe doubled. Upper-casing and trimming
// commute (no case mapping makes or removes a blank), so the one form serves both the totals'
// queries and the article search.
std::string quotedArticleCode(std::string_view code);

}  // namespace riapri::stock
