/*
 * Records that an opening or a re-carry has run by adding a row to RIAPRI_APERTURA in the
 * opening-year archive, creating the table first when it is missing. An opening first deletes the
 * rows of its year and then adds its own row, while a re-carry only adds a row beside them. Both
 * add the row through a table recordset, stamped with the clock's time and the program's name.
 */
#include "stock/opening_mark.h"

#include <string>

#include "platform/clock.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace riapri::stock {

namespace {

void createMarkTable(db::Command& command) {
    command.setCommandText(
        "CREATE TABLE IF NOT EXISTS RIAPRI_APERTURA (Anno INTEGER NOT NULL, Eseguita DATETIME NOT NULL, Programma "
        "TEXT)");
    command.Execute();
}

void addMark(db::Connection& archive, const Clock& clock, int openingYear, const char* program) {
    db::Recordset mark;
    mark.Open("RIAPRI_APERTURA", archive, db::CursorType::Keyset, db::LockType::Optimistic, db::CommandType::Table);
    mark.AddNew();
    mark.SetField("Anno", openingYear);
    mark.SetField("Eseguita", clock.now());
    mark.SetField("Programma", program);
    mark.Update();
}

}  // namespace

void writeOpeningMark(db::Connection& archive, const Clock& clock, int openingYear) {
    db::Command command;
    command.setActiveConnection(archive);
    createMarkTable(command);
    // Deleting the year's rows first leaves only this opening's row for the year, even when an
    // opening of the same year is written again.
    command.setCommandText("delete * from RIAPRI_APERTURA where Anno=" + std::to_string(openingYear));
    command.Execute();
    addMark(archive, clock, openingYear, "riapri");
}

void writeRecarryMark(db::Connection& archive, const Clock& clock, int openingYear) {
    db::Command command;
    command.setActiveConnection(archive);
    // An archive opened before the mark existed is carried into all the same.
    createMarkTable(command);
    addMark(archive, clock, openingYear, "riapri --recarry");
}

}  // namespace riapri::stock
