#pragma once

#include <string>
#include <string_view>

namespace riapri::sqlite {

// A table or column name written into SQL text: in double quotes, a double quote doubled, so
// that the engine reads exactly that name whatever it holds.
std::string quoteIdentifier(std::string_view name);

}  // namespace riapri::sqlite
