#include "purge/counter_reset.h"

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "purge/missing_table.h"
#include "run/run_context.h"

namespace riapri {

std::vector<std::string> yearlyCounters() {
    std::vector<std::string> columns = {"Progr_Fatture", "Progr_ddt",        "Progr_OrdCli",
                                        "Progr_OrdFor",  "Progr_Preventivo", "Progr_Bolla"};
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
    // A missing table is passed over like every missing table of the initialisation; the move
    // below then fails on the selection that never opened, and that failure is reported.
    purge::passOverMissingTable([&] {
        counters.Open("CONTATORI", connection, db::CursorType::Keyset, db::LockType::Optimistic,
                      db::CommandType::Table);
    });
    counters.MoveFirst();
    for (const std::string& column : yearlyCounters()) counters.SetField(column, 0);
    counters.Update();
}

}  // namespace riapri
