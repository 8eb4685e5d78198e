#include "archive/opening_decisions.h"

#include <string>

#include "archive/company_entry.h"
#include "platform/error.h"
#include "run/error_report.h"
#include "run/run_context.h"

namespace riapri {

archive::OpeningState decideOpening(RunContext& ctx, int n, std::string_view procedure) {
    const archive::EntryPieces entry = archive::splitCompanyEntry(ctx.companyEntries[n]);
    const archive::OpeningDecision decision = archive::openingState(ctx.rootPath, ctx.workgroupPath, n);
    switch (decision.state) {
        case archive::OpeningState::Opened:
            ctx.companyEntries[n] = archive::companyEntry(entry.archivePath, archive::OpenedState);
            ctx.setProgressText("AZIENDA N. " + std::to_string(n) + " GIA' APERTA: ARCHIVIO NON SOVRASCRITTO");
            break;
        case archive::OpeningState::CannotCheck:
            ctx.companyEntries[n] = archive::companyEntry(entry.archivePath, archive::UncheckedState);
            reportError(ctx, procedure,
                        Error(decision.number, decision.reason + " - archivio " + decision.archivePath +
                                                   " non verificabile: azienda non elaborata, nulla modificato"));
            break;
        case archive::OpeningState::NotOpened:
            break;
    }
    return decision.state;
}

bool decideOpenings(RunContext& ctx) {
    bool checked = true;
    for (int n = 1; n <= ctx.companyEntries.size(); ++n) {
        if (ctx.companyEntries[n].empty()) continue;
        if (archive::splitCompanyEntry(ctx.companyEntries[n]).state != archive::ActiveState) continue;
        if (decideOpening(ctx, n, "CONTROLLO_APERTURE") == archive::OpeningState::CannotCheck) checked = false;
    }
    return checked;
}

}  // namespace riapri
