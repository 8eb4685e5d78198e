#pragma once

#include <iosfwd>
#include <string>

namespace riapri {

// The next line the operator typed on the terminal.
std::string typedLine(std::istream& in);

// Whether the next line typed is a yes, in Italian or English: s, si, y, yes (s, y in either case).
bool answeredYes(std::istream& in);

}  // namespace riapri
