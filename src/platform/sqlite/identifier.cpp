/*
 * Quotes a name for SQL text by doubling inner double quotes: a"b becomes "a""b".
 */
#include "platform/sqlite/identifier.h"

namespace riapri::sqlite {

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace riapri::sqlite
