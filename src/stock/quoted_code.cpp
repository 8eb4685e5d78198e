/*
 * Upper-cases, trims, doubles apostrophes: " ab'c " becomes "AB''C".
 */
#include "stock/quoted_code.h"

#include "platform/text/vb_text.h"

namespace riapri::stock {

std::string quotedArticleCode(std::string_view code) {
    return text::Replace(text::Trim(text::UCase(code)), "'", "''");
}

}  // namespace riapri::stock
