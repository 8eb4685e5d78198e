#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace riapri::db {

// One statement of the Jet SQL dialect turned into SQLite's, with its string and date literals
// lifted out as parameters so that statements differing only in literals share one prepared
// statement.
struct TranslatedSql {
    std::string sql;                // SQLite text with '?' in place of the lifted literals
    std::vector<Value> parameters;  // the literals, in order: texts and date/times
    bool isSelect = false;
    bool changesSchema = false;  // CREATE, ALTER or DROP
    // For a plain single-table SELECT (no DISTINCT, GROUP BY, UNION, JOIN, subquery or
    // aggregate): the table it reads, else empty; and where its FROM begins in `sql`, so that a
    // column can be added at the end of the select list.
    std::string singleTable;
    std::size_t fromOffset = 0;
};

// Translates `delete * from`, `select TOP n`, #m/d/yyyy# dates, true/false, [bracketed] names
// (a closing bracket doubled inside), "double-quoted" strings and a trailing ';'. Any text after
// the first statement raises an error and nothing runs, and so do statements that would end or
// begin transactions, attach files or change the engine's settings behind the layer's back.
TranslatedSql translateJetSql(std::string_view jetSql);

// A name written into Jet SQL text so that it is read back as exactly that name, whatever it
// holds: in brackets, a closing bracket doubled.
std::string bracketedName(std::string_view name);

}  // namespace riapri::db
