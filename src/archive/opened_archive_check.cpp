/*
 * Asks the database layer whether company n's opening-year archive already holds a RIAPERTURA
 * movement dated 1 January of the opening year.
 */
#include "archive/opened_archive_check.h"

#include <string>

#include "run/layout.h"
#include "run/run_context.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "riapri/years.h"

namespace riapri::archive {

bool openingArchiveAlreadyOpened(const RunContext& ctx, int n) {
    const std::string opening = std::to_string(OpeningYear);
    const std::string archive =
        ctx.PercorsoBase + "dati\\Esercizi\\Azienda_" + std::to_string(n) + "\\" + opening + "\\dati.mdb";
    // A missing archive needs no check and answers false without connecting.
    if (!fs::fileExists(archive)) return false;

    // Both objects go out of scope before the caller may copy over the file.
    db::Connection connection;
    connection.Open(
        layout::companyArchiveConnectionString(ctx.PercorsoBase, layout::numeroAzienda(n), OpeningYear, ctx.PercorsoMdw));
    db::Recordset opened;
    try {
        opened.Open("select TOP 1 TipoMov from MOV_MAG where TipoMov='RIAPERTURA' and DataMov=#1/1/" + opening + "#",
                    connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
    } catch (const Error& failure) {
        // A missing MOV_MAG table means nothing was opened yet; any other error propagates.
        if (failure.number() == errc::TableNotFound) return false;
        throw;
    }
    // TOP 1 limits the result to at most one row, so any positive count means opened.
    return opened.RecordCount() > 0;
}

}  // namespace riapri::archive
