#pragma once

#include <string>
#include <string_view>

namespace riapri {

// The text on one line: every line break inside it (CR LF, CR, LF, and the Unicode line and
// paragraph separators and next-line character) becomes one space. Log and console lines are
// read line by line, so a description holding a break must not split its line.
std::string oneLine(std::string_view text);

}  // namespace riapri
