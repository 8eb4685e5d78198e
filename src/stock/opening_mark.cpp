#include "stock/opening_mark.h"

#include <string>

#include "platform/clock.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace riapri::stock {

void writeOpeningMark(db::Connection& archive, const Clock& clock, int openingYear) {
    db::Command command;
    command.setActiveConnection(archive);
    command.setCommandText(
        "CREATE TABLE IF NOT EXISTS RIAPRI_APERTURA (Anno INTEGER NOT NULL, Eseguita DATETIME NOT NULL, Programma "
        "TEXT)");
    command.Execute();
    command.setCommandText("delete * from RIAPRI_APERTURA where Anno=" + std::to_string(openingYear));
    command.Execute();

    db::Recordset mark;
    mark.Open("RIAPRI_APERTURA", archive, db::CursorType::Keyset, db::LockType::Optimistic, db::CommandType::Table);
    mark.AddNew();
    mark.SetField("Anno", openingYear);
    mark.SetField("Eseguita", clock.now());
    mark.SetField("Programma", "riapri");
    mark.Update();
}

}  // namespace riapri::stock
