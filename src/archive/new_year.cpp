#include "archive/new_year.h"

#include <string>

#include "run/error_report.h"
#include "run/run_context.h"
#include "archive/company_entry.h"
#include "archive/opened_archive_check.h"
#include "platform/error.h"
#include "platform/db/pending_writes.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "riapri/years.h"

namespace riapri {

namespace {

std::string yearFolder(const std::string& PercorsoBase, const char* companiesFolder, int n, int year) {
    return PercorsoBase + companiesFolder + std::to_string(n) + "\\" + std::to_string(year);
}

}  // namespace

bool CREO_NUOVO_ANNO(RunContext& ctx) {
    try {
        const fs::FileSystemObject fso;
        ctx.setProgressText("CREAZIONE NUOVI ARCHIVI IN CORSO...");
        ctx.ui.setPointer(Pointer::Busy);
        // The new archives are copies of the files on disk: they must hold every write made so far.
        db::commitPendingWrites();
        for (int n = 1; n <= ctx.Aziende.size(); ++n) {
            if (ctx.Aziende[n].empty()) continue;
            const archive::EntryPieces entry = archive::splitCompanyEntry(ctx.Aziende[n]);
            if (entry.state != archive::ActiveState) continue;
            ctx.ui.yield();

            if (archive::openingArchiveAlreadyOpened(ctx, n)) {
                // The company's new year is already under way; the driver passes over the entry.
                ctx.Aziende[n] = archive::companyEntry(entry.archivePath, archive::OpenedState);
                ctx.setProgressText("AZIENDA N. " + std::to_string(n) + " GIA' APERTA: ARCHIVIO NON SOVRASCRITTO");
                continue;
            }
            try {
                fso.CopyFolder(yearFolder(ctx.PercorsoBase, "dati\\esercizi\\Azienda_", n, ClosingYear),
                               yearFolder(ctx.PercorsoBase, "dati\\Esercizi\\Azienda_", n, OpeningYear));
            } catch (const Error& failure) {
                // A closing-year folder gone since discovery: that company has nothing to copy.
                if (failure.number() != errc::PathNotFound) throw;
            }
        }
        ctx.setProgressText("");
        ctx.ui.setPointer(Pointer::Default);
        return true;
    } catch (const std::exception& failure) {
        reportError(ctx, "CREO_NUOVO_ANNO", failure);
        return false;
    }
}

}  // namespace riapri
