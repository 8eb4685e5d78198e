#include <string>

#include "platform/db/command.h"
#include "purge/purge_steps.h"
#include "purge/table_probe.h"

namespace riapri::purge {

void purgeDueDates(db::Connection& connection, db::Command& command, int closingYear) {
    // Not every installation keeps a due-date schedule.
    if (!tableExistsIn(connection, "SCADENZIARIO")) return;
    // Entries due on the closing year's last day or later stay open into the new year.
    command.setCommandText("DELETE * From scadenziario WHERE scadenza<#12/31/" + std::to_string(closingYear) + "#;");
    command.Execute();
}

}  // namespace riapri::purge
