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
namespace riapri::purge {

// Bills of materials, automatic price lists, goods receipts and expenses carry over into the
// new year. Compared exactly: the same word in other letter case is an ordinary reason.
inline constexpr std::array<std::string_view, 4> KeptDocuments = {"DISTINTA_BASE", "LISTINO_AUTO_1", "CARICO_MERCE",
                                                                  "SPESE"};

// The name of a reason's document tables, as "delete * from T_" followed by the reason's table name
// read it when the name went in unquoted: what ended that statement (blanks, a closing ';') was
// never part of the name, so 'FATTURE ' names T_FATTURE. Everything else is: a blank before the
// name, a bracket or a quote only ever names a table holding them (a leading blank never reached
// T_FATTURE, the bare prefix T_ belongs to the reason whose name is empty), and no name can turn
// the statement into another one.
std::string_view documentName(std::string_view reasonTable);

// The stock, commission and transport movements: emptied whole (the last two tables belong to
// optional modules and may be missing).
inline constexpr std::array<std::string_view, 3> MovementTables = {"MOV_MAG", "MOV_PROVV", "MOV_TRASP"};

// Empties the movement tables.
void purgeMovements(db::Command& command);

// Empties the header (T_) and body (C_) tables of every active document reason, except the
// reasons whose documents live on into the new year. An archive without its reasons table is a
// failure; one without active reasons has no document table to empty.
void purgeDocuments(db::Connection& connection, db::Command& command);

// Deletes the due dates that fell due before the last day of the closing year.
void purgeDueDates(db::Connection& connection, db::Command& command, int closingYear);

}  // namespace riapri::purge
