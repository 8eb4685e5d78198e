#include "purge/archive_initialization.h"

#include <exception>

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "purge/counter_reset.h"
#include "purge/purge_steps.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

namespace {

// Gives up whatever the connection has not committed and closes it. Called on the failure path
// only, where a second failure must not hide the first one.
void abandon(db::Connection& connection) noexcept {
    try {
        if (connection.inTransaction()) connection.RollbackTrans();
    } catch (const std::exception&) {
        // Closing below (or releasing the connection) rolls back as well.
    }
    try {
        if (connection.State() == db::ObjectState::Open) connection.Close();
    } catch (const std::exception&) {
        // Releasing the connection closes it.
    }
}

}  // namespace

std::optional<std::string> purgeOpeningArchive(RunContext& ctx, int company) {
    // The movements go through one connection, everything else through the other; the layer makes
    // the two transactions on one file durable together, so the archive changes all or nothing.
    db::Connection movements;
    db::Connection documents;
    db::Command command;
    try {
        ctx.setProgressText("STO INIZIALIZZANDO IL NUOVO ARCHIVIO...");
        const std::string archive =
            layout::companyArchiveConnectionString(ctx.rootPath, company, ctx.years.opening(), ctx.workgroupPath);

        movements.setConnectionString(archive);
        movements.Open();
        command.setActiveConnection(movements);
        movements.BeginTrans();
        purge::purgeMovements(command);

        documents.setConnectionString(archive);
        documents.Open();
        documents.BeginTrans();
        command.setActiveConnection(documents);
        purge::purgeDocuments(documents, command);
        purge::purgeDueDates(documents, command, ctx.years.closing);
        resetCounters(ctx, documents);

        movements.CommitTrans();
        documents.CommitTrans();
        movements.Close();
        documents.Close();
    } catch (const std::exception& failure) {
        // Roll back before the message, so the archive is free while the operator reads it.
        abandon(movements);
        abandon(documents);
        return reportError(ctx, "INIZIALIZZAZIONE_FILE", failure);
    }
    ctx.ui.notify({RunEvent::Kind::OpeningArchivePurged});
    return std::nullopt;
}

}  // namespace riapri
