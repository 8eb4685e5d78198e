/*
 * Turns the opening state of each company's opening-year archive into the company state the run
 * uses. decideOpening maps one company and, when the archive cannot be checked, reports an error
 * under the caller's procedure name. decideOpenings applies this to each company still to open and
 * collects the reported failures beside the list.
 */
#include "archive/opening_decisions.h"

#include <string>

#include "archive/opening_state.h"
#include "platform/error.h"
#include "run/error_report.h"
#include "run/run_context.h"

namespace riapri {

OpeningVerdict decideOpening(RunContext& ctx, const archive::Company& company, std::string_view procedure) {
    const int n = company.number;
    const archive::OpeningDecision decision = archive::openingState(ctx.rootPath, ctx.workgroupPath, n, ctx.years);
    switch (decision.state) {
        case archive::OpeningState::Opened:
            // Both kinds of already-opened archive become Opened; only the progress text tells
            // them apart, and no failure is reported.
            ctx.setProgressText("AZIENDA N. " + std::to_string(n) + " GIA' APERTA: ARCHIVIO NON SOVRASCRITTO");
            return {archive::CompanyState::Opened, std::nullopt};
        case archive::OpeningState::OpenedByHand:
            ctx.setProgressText("AZIENDA N. " + std::to_string(n) + " GIA' APERTA A MANO: ARCHIVIO NON SOVRASCRITTO");
            return {archive::CompanyState::Opened, std::nullopt};
        case archive::OpeningState::CannotCheck:
            // An archive that cannot be checked is reported with its own error number and reason,
            // and the company becomes Unchecked so nothing of it is touched.
            return {
                archive::CompanyState::Unchecked,
                reportError(ctx, procedure,
                            Error(decision.number, decision.reason + " - archivio " + decision.archivePath +
                                                       " non verificabile: azienda non elaborata, nulla modificato"))};
        case archive::OpeningState::NotOpened:
            break;
    }
    return {archive::CompanyState::ToOpen, std::nullopt};
}

archive::Companies decideOpenings(RunContext& ctx, std::vector<archive::Company> companies) {
    archive::Companies decided{std::move(companies), {}};
    for (archive::Company& company : decided.list) {
        // Companies in any state other than ToOpen keep that state unchanged.
        if (company.state != archive::CompanyState::ToOpen) continue;
        OpeningVerdict verdict = decideOpening(ctx, company, "CONTROLLO_APERTURE");
        company.state = verdict.state;
        if (verdict.failure) decided.failures.push_back(std::move(*verdict.failure));
    }
    return decided;
}

}  // namespace riapri
