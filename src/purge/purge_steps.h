#pragma once

#include <array>
#include <string_view>

namespace riapri::db {
class Command;
class Connection;
}  // namespace riapri::db

// The purges of the opening-year archive. Each runs its statements through the command, which
// the caller has bound to the right connection; a table that does not exist is passed over,
// every other failure reaches the caller.
namespace riapri::init {

// Bills of materials, automatic price lists, goods receipts and expenses carry over into the
// new year. Compared exactly: the same word in other letter case is an ordinary reason.
inline constexpr std::array<std::string_view, 4> KeptDocuments = {"DISTINTA_BASE", "LISTINO_AUTO_1", "CARICO_MERCE",
                                                                 "SPESE"};

// The name of a reason's document tables after "T_" or "C_": the reason's table name without
// the blanks and semicolons that end it.
std::string_view documentName(std::string_view reasonTable);

// Empties the stock, commission and transport movements.
void purgeMovements(db::Command& command);

// Empties the header (T_) and body (C_) tables of every active document reason, except the
// reasons whose documents live on into the new year. An archive without its reasons table is a
// failure; one without active reasons has no document table to empty.
void purgeDocuments(db::Connection& connection, db::Command& command);

// Deletes the due dates that fell due before the last day of the closing year.
void purgeDueDates(db::Connection& connection, db::Command& command);

}  // namespace riapri::init
