#include "archive/new_year.h"

#include <string>
#include <vector>

#include "archive/company_entry.h"
#include "archive/opening_decisions.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "riapri/years.h"
#include "run/error_report.h"
#include "run/run_context.h"

namespace riapri {

namespace {

constexpr std::string_view Procedure = "CREO_NUOVO_ANNO";

std::string yearFolder(const std::string& rootPath, const char* companiesFolder, int n, int year) {
    return rootPath + companiesFolder + std::to_string(n) + "\\" + std::to_string(year);
}

}  // namespace

bool createOpeningYearArchives(RunContext& ctx) {
    bool succeeded = true;
    try {
        const fs::FileSystemObject fso;
        ctx.setProgressText("CREAZIONE NUOVI ARCHIVI IN CORSO...");
        ctx.ui.setPointer(Pointer::Busy);

        // Only a company whose opening-year archive this run makes from the closing year goes on to
        // be purged and given its opening movements: every entry waits as "not copied" until its
        // copy is complete, so no failure here can leave a live archive marked for the purge.
        std::vector<int> toCopy;
        for (int n = 1; n <= ctx.companyEntries.size(); ++n) {
            if (ctx.companyEntries[n].empty()) continue;
            const archive::EntryPieces entry = archive::splitCompanyEntry(ctx.companyEntries[n]);
            if (entry.state != archive::ActiveState) continue;
            ctx.companyEntries[n] = archive::companyEntry(entry.archivePath, archive::NotCopiedState);
            toCopy.push_back(n);
        }

        for (const int n : toCopy) {
            ctx.ui.yield();
            // Checked again right before the overwrite: the suite's users may have been at work since.
            const archive::OpeningState state = decideOpening(ctx, n, Procedure);
            if (state == archive::OpeningState::CannotCheck) succeeded = false;
            if (state != archive::OpeningState::NotOpened) continue;
            try {
                fso.CopyFolder(yearFolder(ctx.rootPath, "dati\\esercizi\\Azienda_", n, ClosingYear),
                               yearFolder(ctx.rootPath, "dati\\Esercizi\\Azienda_", n, OpeningYear));
            } catch (const Error& failure) {
                // A closing-year folder gone since discovery: that company has nothing to copy, and
                // stays untreated (the run ends with errors).
                if (failure.number() == errc::PathNotFound) {
                    ctx.setProgressText("AZIENDA N. " + std::to_string(n) + ": CARTELLA " +
                                        std::to_string(ClosingYear) + " NON TROVATA, ARCHIVIO " +
                                        std::to_string(OpeningYear) + " NON CREATO");
                    continue;
                }
                // One company's failed copy changes nothing for the others.
                reportError(ctx, Procedure, failure);
                succeeded = false;
                continue;
            }
            ctx.companyEntries[n] = archive::companyEntry(archive::splitCompanyEntry(ctx.companyEntries[n]).archivePath,
                                                          archive::ActiveState);
            testStopPoint("new-year-copied", n);
        }
        if (!succeeded) return false;  // the text and the hourglass stay, showing the step that failed
        ctx.setProgressText("");
        ctx.ui.setPointer(Pointer::Default);
        return true;
    } catch (const std::exception& failure) {
        reportError(ctx, Procedure, failure);
        return false;
    }
}

}  // namespace riapri
