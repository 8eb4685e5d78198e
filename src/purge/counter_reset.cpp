/*
 * Resets the new archive's yearly numbering. yearlyCounters lists the CONTATORI columns to zero.
 * resetCounters opens that table on the caller's connection, zeroes those columns in its first row
 * and writes them with one Update, so a rollback of the caller's transaction undoes the reset as
 * well.
 */
#include "purge/counter_reset.h"

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "purge/missing_table.h"
#include "run/run_context.h"

namespace riapri {

std::vector<std::string> yearlyCounters() {
    std::vector<std::string> columns = {"Progr_Fatture", "Progr_ddt",        "Progr_OrdCli",
                                        "Progr_OrdFor",  "Progr_Preventivo", "Progr_Bolla"};
    // Six named columns, the numbered ones 1 to 20 without 17 (19 columns) and five more give the
    // 30 columns resetCounters promises.
    for (int n = 1; n <= 20; ++n) {
        if (n != 17) columns.push_back("Progr_" + std::to_string(n));
    }
    columns.insert(columns.end(), {"Codice_Libero", "Contatore_Corpo_Documenti", "Progr_Mov_Mag", "Progr_Mov_Provv",
                                   "Progr_Mov_Trasp"});
    return columns;
}

void resetCounters(RunContext& ctx, db::Connection& connection) {
    ctx.setProgressText("STO RESETTANDO I PROGRESSIVI...");
    db::Recordset counters;
    // Without the counters table the new year would start numbering where the old one ended: the
    // initialisation fails, naming the table, which the closed selection's own error would not.
    purge::passOverMissingTable([&] {
        counters.Open("CONTATORI", connection, db::CursorType::Keyset, db::LockType::Optimistic,
                      db::CommandType::Table);
    });
    // passOverMissingTable returns normally when CONTATORI is missing and leaves the recordset
    // closed; this check turns that case into the failure.
    if (counters.State() != db::ObjectState::Open) {
        throw Error(errc::ObjectClosed,
                    "Operation is not allowed when the object is closed. - the table CONTATORI is missing from the "
                    "archive, so the counters cannot be reset");
    }
    counters.MoveFirst();
    for (const std::string& column : yearlyCounters()) counters.SetField(column, 0);
    counters.Update();
}

}  // namespace riapri
