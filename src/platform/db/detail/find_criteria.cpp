/*
 * Parses the criteria text of a Find into a column name and a typed literal. The column is either
 * bracketed, with "]]" standing for one "]", or everything before the first "="; one "=" and one
 * literal follow. The literal's first character chooses how it is read: a quote for text, "#" for
 * a month/day/year date, the words true or false, otherwise a number. Text that fits none of these
 * raises 3001.
 */
#include "platform/db/detail/find_criteria.h"

#include "platform/db/detail/ascii.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/number_text.h"

namespace riapri::db::detail {

namespace {

std::string_view trimmed(std::string_view text) { return text::trimBlanks(text, " \t"); }

// A literal closed by its opening quote, the quote doubled inside; nothing may follow it.
std::string unquote(std::string_view literal) {
    // The literal is non-empty and starts with ' or ", as parseFindCriteria checks before calling.
    const char quote = literal.front();
    std::string out;
    std::size_t i = 1;
    for (; i < literal.size(); ++i) {
        if (literal[i] != quote) {
            out += literal[i];
        } else if (i + 1 < literal.size() && literal[i + 1] == quote) {
            out += quote;
            ++i;
        } else {
            break;
        }
    }
    // The loop must stop on the closing quote at the last character: 'O''Brien' gives O'Brien,
    // while 'a'b stops at index 2 of 4 and an unclosed 'abc runs to the end, and both raise.
    if (i != literal.size() - 1) raiseInvalidArgument();
    return out;
}

}  // namespace

FindCriteria parseFindCriteria(std::string_view criteria) {
    criteria = trimmed(criteria);
    FindCriteria out;
    std::size_t at = 0;
    if (!criteria.empty() && criteria.front() == '[') {
        for (at = 1; at < criteria.size(); ++at) {
            if (criteria[at] != ']') {
                out.column += criteria[at];
            } else if (at + 1 < criteria.size() && criteria[at + 1] == ']') {
                out.column += ']';
                ++at;
            } else {
                break;
            }
        }
        // Reaching the end without a lone "]" means the bracket was never closed.
        if (at >= criteria.size()) raiseInvalidArgument();
        ++at;
    } else {
        const std::size_t equals = criteria.find('=');
        if (equals == std::string_view::npos) raiseInvalidArgument();
        out.column = std::string(trimmed(criteria.substr(0, equals)));
        // at is left on the "=", so the shared check below finds it.
        at = equals;
        // Only equality is understood: "<=", ">=", "<>" and "!=" are criteria it cannot read, not
        // unknown columns.
        if (!out.column.empty() && std::string_view("<>!").find(out.column.back()) != std::string_view::npos) {
            raiseInvalidArgument();
        }
    }
    std::string_view rest = trimmed(criteria.substr(at));
    // With a bracketed column the "=" has not been checked yet, so "[A] 5" raises here, as do
    // "[]=1" and "=1".
    if (out.column.empty() || rest.empty() || rest.front() != '=') raiseInvalidArgument();
    rest = trimmed(rest.substr(1));
    if (rest.empty()) raiseInvalidArgument();

    if (rest.front() == '\'' || rest.front() == '"') {
        out.value = Value(unquote(rest));
    } else if (rest.front() == '#') {
        // A lone "#" is refused; the text between the two "#" is trimmed and read as a date.
        if (rest.size() < 2 || rest.back() != '#') raiseInvalidArgument();
        const auto date = DateTime::fromMonthDayYear(trimmed(rest.substr(1, rest.size() - 2)));
        if (!date) raiseInvalidArgument();
        out.value = Value(*date);
    } else if (equalsNoCase(rest, "true")) {
        out.value = Value(true);
    } else if (equalsNoCase(rest, "false")) {
        out.value = Value(false);
    } else if (const auto number = parseNumber(rest)) {
        out.value = Value(*number);
    } else {
        raiseInvalidArgument();
    }
    return out;
}

}  // namespace riapri::db::detail
