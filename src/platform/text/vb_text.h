#pragma once

#include <string>
#include <string_view>

// Text functions with the meaning the suite's code gives them. Texts are UTF-8 throughout.
namespace riapri::text {

// Upper and lower case with full Unicode case mapping (accented capitals included), as the
// operating system's locale-aware conversion does.
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// Removes space characters (only U+0020) at both ends.
std::string Trim(std::string_view text);

// Replaces every occurrence of `find` (exact comparison) by `with`.
std::string Replace(std::string_view text, std::string_view find, std::string_view with);

// Case-insensitive equality of names (files, folders, tables, columns) by Unicode case folding.
bool sameName(std::string_view a, std::string_view b);
// The case-folded form used as a key where names are compared without regard to case.
std::string foldName(std::string_view name);

// The text in the Windows-1252 code page (the ANSI code page of the suite's machines);
// characters it cannot hold become '?'.
std::string toWindows1252(std::string_view utf8);

}  // namespace riapri::text
