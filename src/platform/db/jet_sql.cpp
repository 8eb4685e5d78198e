/*
 * Translates one Jet SQL statement into SQLite text in three passes: tokenize splits the text into
 * blanks, words, numbers, quoted texts, bracketed names, dates and symbols; cutAtStatementEnd and
 * the checks in translateJetSql refuse what may not run; and a last loop writes each kept token
 * back, rewriting dialect forms as it goes. Tokens are views into the caller's text, valid only
 * for the one call. Texts and dates become '?' with their values appended to parameters in the
 * order the literals appear. singleTableOf fills singleTable and marks the FROM token whose output
 * position becomes fromOffset.
 */
#include "platform/db/jet_sql.h"

#include <cctype>
#include <initializer_list>

#include "platform/db/detail/ascii.h"
#include "platform/db/detail/errors.h"
#include "platform/sqlite/identifier.h"

namespace riapri::db {

namespace {

using detail::equalsNoCase;

// Blank is a run of spaces, tabs and line ends; Text is a single- or double-quoted literal; Date
// runs from one '#' to the next; Symbol is any other single character or a two-character operator.
enum class Kind { Blank, Word, Number, Text, Bracketed, Date, Symbol };

struct Token {
    Kind kind;
    std::string_view source;  // the token as written, quotes and brackets included
};

// The inside of a quoted token (string literal, bracketed name, date) with a doubled closing
// character standing for one.
std::string insideOf(const Token& token) {
    // Every token of these kinds spans at least its two delimiters, since the scanners only return
    // past a closing character, so the length never goes below zero; "##" gives an empty inside.
    const std::string_view inner = token.source.substr(1, token.source.size() - 2);
    // A date closes at the first '#' after the opening one, so nothing in it is doubled.
    if (token.kind == Kind::Date) return std::string(inner);
    const char close = token.kind == Kind::Bracketed ? ']' : token.source.front();
    std::string value;
    value.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        value += inner[i];
        // Skips the second of a doubled closing character: for 'it''s' the inside it''s becomes
        // it's.
        if (inner[i] == close) ++i;
    }
    return value;
}

bool isWordStart(char c) {
    // Bytes of 0x80 and above count as letters, so non-ASCII names scan as words.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
// Digits and '$' may continue a word but not start one, so 2x scans as the number 2 and then the
// word x.
bool isWordChar(char c) { return isWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end of a literal closed by `close`, where the closing character doubled stands for itself.
std::size_t readQuoted(std::string_view sql, std::size_t at, char close) {
    for (std::size_t i = at + 1; i < sql.size(); ++i) {
        if (sql[i] != close) continue;
        // A doubled closing character is stepped over as one character of the literal and scanning
        // goes on.
        if (i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
        }
        // One past the closing character: the token's exclusive end.
        return i + 1;
    }
    detail::raiseSyntaxError("a literal or a bracketed name is not closed");
}

std::vector<Token> tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    // Only a capacity guess; the vector still grows as needed.
    tokens.reserve(sql.size() / 3 + 4);
    std::size_t i = 0;
    while (i < sql.size()) {
        const std::size_t start = i;
        const char c = sql[i];
        // Starts as a Symbol, the kind of the last two branches, which do not set it.
        Token token{Kind::Symbol, {}};
        if (isBlank(c)) {
            while (i < sql.size() && isBlank(sql[i])) ++i;
            token.kind = Kind::Blank;
        } else if (isWordStart(c)) {
            while (i < sql.size() && isWordChar(sql[i])) ++i;
            token.kind = Kind::Word;
        } else if (isDigit(c) || (c == '.' && i + 1 < sql.size() && isDigit(sql[i + 1]))) {
            while (i < sql.size() && (isDigit(sql[i]) || sql[i] == '.')) ++i;
            // Digits and dots run together unchecked, so 1.2.3 is one Number; a leading dot starts
            // a number only before a digit. An exponent is taken only when digits follow the e and
            // its optional sign: 1e5 is one number, while in 1e the e starts the next word.
            if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
                if (j < sql.size() && isDigit(sql[j])) {
                    i = j;
                    while (i < sql.size() && isDigit(sql[i])) ++i;
                }
            }
            token.kind = Kind::Number;
        } else if (c == '\'' || c == '"') {
            i = readQuoted(sql, i, c);
            token.kind = Kind::Text;
        } else if (c == '[') {
            i = readQuoted(sql, i, ']');
            token.kind = Kind::Bracketed;
        } else if (c == '#') {
            // No doubling here: the date ends at the next '#' whatever lies between.
            const std::size_t close = sql.find('#', i + 1);
            if (close == std::string_view::npos) detail::raiseSyntaxError("a date literal is not closed");
            i = close + 1;
            token.kind = Kind::Date;
        } else if ((c == '<' || c == '>' || c == '!' || c == '|') && i + 1 < sql.size() &&
                   (sql[i + 1] == '=' || sql[i + 1] == '>' || sql[i + 1] == '|')) {
            // Pairs such as <=, <>, >=, != and || stay one Symbol token, so isSymbol never reads
            // the < of <> as a lone <.
            i += 2;
        } else {
            ++i;
        }
        // Every character lands in exactly one token, so the sources joined give back the input.
        token.source = sql.substr(start, i - start);
        tokens.push_back(token);
    }
    return tokens;
}

bool isWord(const Token& token, std::string_view word) {
    // A bracketed [from] is not the word from; the match ignores case.
    return token.kind == Kind::Word && equalsNoCase(token.source, word);
}
bool isSymbol(const Token& token, char symbol) {
    return token.kind == Kind::Symbol && token.source.size() == 1 && token.source[0] == symbol;
}
bool isAnyWord(const Token& token, std::initializer_list<std::string_view> words) {
    for (auto word : words) {
        if (isWord(token, word)) return true;
    }
    return false;
}

// Drops everything from the first top-level ';' on; only blanks and further ';' may follow it.
void cutAtStatementEnd(std::vector<Token>& tokens) {
    // A ';' inside a literal or bracketed name belongs to that token, so only a real statement end
    // is found here.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!isSymbol(tokens[i], ';')) continue;
        for (std::size_t j = i + 1; j < tokens.size(); ++j) {
            // "select 1; drop table t" raises; "select 1 ; ;" passes.
            if (tokens[j].kind != Kind::Blank && !isSymbol(tokens[j], ';')) detail::raiseCharactersAfterEnd();
        }
        // The ';' and everything after it go; trailing blanks left before it are trimmed when the
        // output is written.
        tokens.resize(i);
        return;
    }
}

// Indexes of the tokens that are not blanks.
std::vector<std::size_t> significant(const std::vector<Token>& tokens) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Blank) out.push_back(i);
    }
    return out;
}

// The table of a plain single-table SELECT, else empty; `fromToken` is set to the index of its
// FROM among the tokens.
std::string singleTableOf(const std::vector<Token>& tokens, const std::vector<std::size_t>& words,
                          std::size_t& fromToken) {
    // Parenthesis depth, so only a FROM outside every parenthesis counts.
    int depth = 0;
    int selects = 0;
    // Zero stands for "no FROM yet"; a real FROM never sits at word 0, which is the SELECT itself.
    std::size_t fromAt = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Token& token = tokens[words[k]];
        if (isSymbol(token, '(')) ++depth;
        if (isSymbol(token, ')')) --depth;
        // A second SELECT means a subquery, rejected below.
        if (isWord(token, "select")) ++selects;
        // Any of these words anywhere, even inside parentheses, rules out a single table.
        if (isAnyWord(token, {"distinct", "distinctrow", "group", "having", "union", "join", "intersect", "except"})) {
            return {};
        }
        // Only with '(' after it, so a column named count passes but count(*) does not.
        if (isAnyWord(token, {"sum", "count", "avg", "min", "max", "first", "last", "stdev", "stdevp", "var", "varp",
                              "total", "group_concat"}) &&
            k + 1 < words.size() && isSymbol(tokens[words[k + 1]], '(')) {
            return {};
        }
        if (depth == 0 && fromAt == 0 && isWord(token, "from")) fromAt = k;
    }
    // Also rejects a FROM that is the last word.
    if (selects != 1 || fromAt == 0 || fromAt + 1 >= words.size()) return {};
    const Token& table = tokens[words[fromAt + 1]];
    // A subquery or any symbol after FROM is not a table.
    if (table.kind != Kind::Word && table.kind != Kind::Bracketed) return {};
    std::size_t k = fromAt + 2;
    // An optional alias, with or without AS.
    if (k < words.size() && isWord(tokens[words[k]], "as")) ++k;
    // A word after the table is an alias unless it is a clause keyword: in "from t where" there is
    // none.
    if (k < words.size() && tokens[words[k]].kind == Kind::Word &&
        !isAnyWord(tokens[words[k]], {"where", "order", "limit"})) {
        ++k;
    }
    // Anything else, such as a comma before a second table, gives empty: "select a from t, u"
    // gives nothing, "select a from [My T] x where b=1" gives My T.
    if (k < words.size() && !isAnyWord(tokens[words[k]], {"where", "order", "limit"})) return {};
    // An index into tokens, not into words, for the output loop to match.
    fromToken = words[fromAt];
    return table.kind == Kind::Word ? std::string(table.source) : insideOf(table);
}

}  // namespace

TranslatedSql translateJetSql(std::string_view jetSql) {
    std::vector<Token> tokens = tokenize(jetSql);
    cutAtStatementEnd(tokens);
    const std::vector<std::size_t> words = significant(tokens);
    // Checked after the cut, so ";" alone or only blanks raise here.
    if (words.empty()) detail::raiseSyntaxError("the statement is empty");

    TranslatedSql out;
    // Tokens left out of the output, by the same index as tokens.
    std::vector<bool> dropped(tokens.size(), false);
    std::string limit;
    // tokens.size() matches no index of the output loop, so fromOffset stays 0 unless
    // singleTableOf found a table.
    std::size_t fromToken = tokens.size();
    const Token& first = tokens[words[0]];
    // The layer keeps the transactions and the files itself.
    if (isAnyWord(first, {"begin", "commit", "end", "rollback", "savepoint", "release", "attach", "detach", "pragma",
                          "vacuum"})) {
        detail::raiseInvalidStatement();
    }
    out.changesSchema = isAnyWord(first, {"create", "alter", "drop"});
    if (isWord(first, "select")) {
        out.isSelect = true;
        std::size_t k = 1;
        // DISTINCT or ALL may stand before TOP.
        if (k < words.size() && isAnyWord(tokens[words[k]], {"distinct", "all"})) ++k;
        if (k < words.size() && isWord(tokens[words[k]], "top")) {
            // Only a plain digit count: top 1.5, top 10 percent or a missing count raise.
            if (k + 1 >= words.size() || tokens[words[k + 1]].kind != Kind::Number ||
                tokens[words[k + 1]].source.find_first_not_of("0123456789") != std::string_view::npos ||
                (k + 2 < words.size() && isWord(tokens[words[k + 2]], "percent"))) {
                detail::raiseSyntaxError("TOP takes a whole number of rows");
            }
            // Kept as written and appended as LIMIT after the statement.
            limit = std::string(tokens[words[k + 1]].source);
            // Drops TOP through the count and one blank after it: "select top 5 a from t" becomes
            // "select a from t" and then " LIMIT 5".
            for (std::size_t t = words[k]; t <= words[k + 1] + 1 && t < tokens.size(); ++t) {
                if (t <= words[k + 1] || tokens[t].kind == Kind::Blank) dropped[t] = true;
            }
        }
        out.singleTable = singleTableOf(tokens, words, fromToken);
    } else if (isWord(first, "delete") && words.size() > 2 && isSymbol(tokens[words[1]], '*') &&
               isWord(tokens[words[2]], "from")) {
        // "delete * from T": the star goes, with the blank after it.
        for (std::size_t t = words[1]; t < words[2]; ++t) dropped[t] = true;
    }

    // The extra room covers " LIMIT n".
    out.sql.reserve(jetSql.size() + 16);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (dropped[i]) continue;
        // Measured in the translated text after drops and rewrites, so it points at FROM in
        // out.sql.
        if (i == fromToken) out.fromOffset = out.sql.size();
        const Token& token = tokens[i];
        switch (token.kind) {
            case Kind::Text:
                out.sql += '?';
                out.parameters.emplace_back(insideOf(token));
                break;
            case Kind::Date: {
                const auto date = DateTime::fromMonthDayYear(insideOf(token));
                if (!date) detail::raiseSyntaxError("the date literal " + std::string(token.source) + " is not a date");
                out.sql += '?';
                out.parameters.emplace_back(*date);
                break;
            }
            case Kind::Bracketed:
                // The inside is unescaped and requoted in SQLite's form.
                out.sql += sqlite::quoteIdentifier(insideOf(token));
                break;
            case Kind::Word: {
                // After a '.', as in t.true, the word is a name and kept; elsewhere true becomes 1
                // and false 0.
                const bool qualified = i > 0 && isSymbol(tokens[i - 1], '.');
                if (!qualified && isWord(token, "true")) {
                    out.sql += '1';
                } else if (!qualified && isWord(token, "false")) {
                    out.sql += '0';
                } else {
                    out.sql += token.source;
                }
                break;
            }
            case Kind::Symbol:
                // Jet's & concatenation becomes SQLite's ||.
                if (isSymbol(token, '&')) {
                    out.sql += "||";
                } else {
                    out.sql += token.source;
                }
                break;
            default:
                // Blanks and numbers pass as written.
                out.sql += token.source;
                break;
        }
    }
    while (!out.sql.empty() && isBlank(out.sql.back())) out.sql.pop_back();
    // Trailing blanks were trimmed first, so "select top 3 a from t " ends "from t LIMIT 3".
    if (!limit.empty()) out.sql += " LIMIT " + limit;
    return out;
}

std::string bracketedName(std::string_view name) {
    // The inverse of insideOf for a bracketed token: a]b becomes [a]]b].
    std::string out = "[";
    for (const char c : name) {
        out += c;
        if (c == ']') out += ']';
    }
    return out + "]";
}

}  // namespace riapri::db
