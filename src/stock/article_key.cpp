#include "stock/article_key.h"

#include "platform/text/one_for_one_case.h"

namespace riapri::stock {

std::string articleKey(std::string_view code) { return text::foldOneForOne(text::upperOneForOne(code)); }

}  // namespace riapri::stock
