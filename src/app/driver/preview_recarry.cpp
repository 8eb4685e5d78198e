/*
 * Foresees, without writing anything, what a re-carry of the closing-year stock into the opening
 * year would do for each company. previewRecarryCompanies walks company numbers 1 to 10, keeping
 * those asked for, and stops early on an interrupted restore or a missing closing archive.
 * Otherwise foresee checks the opening state and, for a company opened by the program, recomputes
 * the closing stock and plans the re-carry against the opening archive. previewRecarry wraps this
 * in the shared PreviewFrame and turns failures into its verdict. quantitiesToCarryAgain reuses it
 * for a single company so that the opening preview can tell when a re-carry is due.
 */
#include "app/driver/preview_recarry.h"

#include <algorithm>

#include "archive/opening_state.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "run/error_report.h"
#include "run/layout.h"

namespace riapri {

namespace {

using Action = CompanyRecarryPreview::Action;

// Opens through the reading string, so the preview keeps previewFrame's rule that no database is
// opened for writing.
db::Connection openArchive(const InstallationPlace& place, int n, int year) {
    db::Connection archive;
    archive.Open(layout::companyArchiveReadingString(place.root, n, year, place.workgroup));
    return archive;
}

// The action stays at its default Fail unless a full read succeeds, so CannotCheck and every
// caught exception need only set `why`.
void foresee(CompanyRecarryPreview& company, const InstallationPlace& place, const FiscalYears& years) {
    const archive::OpeningDecision decision = archive::openingState(place.root, place.workgroup, company.number, years);
    if (decision.state == archive::OpeningState::NotOpened) {
        company.action = Action::NotOpened;
        company.why =
            "l'archivio " + std::to_string(years.opening()) + " non contiene una riapertura: eseguire la riapertura";
        return;
    }
    if (decision.state == archive::OpeningState::OpenedByHand) {
        company.action = Action::NotOpened;
        company.why = "l'archivio " + std::to_string(years.opening()) +
                      " è stato aperto a mano, non dal programma: niente da riportare";
        return;
    }
    if (decision.state == archive::OpeningState::CannotCheck) {
        company.why = "l'archivio " + decision.archivePath + " non si può verificare: " + decision.reason;
        return;
    }
    try {
        // Each year's faults are told with the year: the closing stock's recomputation, then the
        // opening year's reading and its own recomputation, which the re-carry makes after writing
        // (the same checks: article keys, sums of movements).
        const std::string closingYear = "esercizio " + std::to_string(years.closing) + ", archivio " +
                                        layout::companyArchivePath(place.root, company.number, years.closing);
        const std::string openingYear = "esercizio " + std::to_string(years.opening()) + ", archivio " +
                                        layout::companyArchivePath(place.root, company.number, years.opening());
        // The closing stock is read first because the opening-year plan compares its carried
        // movements against these recomputed quantities; withSubject ties any fault to the year
        // and archive it came from.
        const std::vector<stock::CarriedQuantity> closingCarried = withSubject(closingYear, [&] {
            db::Connection closing = openArchive(place, company.number, years.closing);
            return stock::carriedByRecomputedStock(closing);
        });
        company.plan = withSubject(openingYear, [&] {
            db::Connection opening = openArchive(place, company.number, years.opening());
            RecarryPlan plan = foreseeRecarry(opening, years.opening(), closingCarried);
            // The opening year is recomputed only when something is carried anew.
            if (!plan.comparison.changes.empty()) stock::carriedByRecomputedStock(opening);
            return plan;
        });
        company.comparison = company.plan.comparison;
        // Any differing quantity makes it Recarry; zero changes make it Unchanged, which is still
        // a success.
        company.action = company.comparison.changes.empty() ? Action::Unchanged : Action::Recarry;
    } catch (const Error& failure) {
        company.why = failure.description();
    } catch (const std::exception& failure) {
        company.why = failure.what();
    }
}

}  // namespace

std::vector<CompanyRecarryPreview> previewRecarryCompanies(const InstallationPlace& place, const FiscalYears& years,
                                                           const std::vector<int>& companies) {
    std::vector<CompanyRecarryPreview> previews;
    for (int n = 1; n <= 10; ++n) {
        const bool named = std::find(companies.begin(), companies.end(), n) != companies.end();
        // An empty list means every company; with {3}, numbers 1, 2 and 4 to 10 are skipped before
        // anything is read.
        if (!companies.empty() && !named) continue;
        CompanyRecarryPreview company;
        company.number = n;
        const std::string closing = layout::companyArchivePath(place.root, n, years.closing);
        // An interrupted restore takes precedence over everything else and leaves the action at
        // Fail.
        if (const auto interrupted = interruptedRestore(place, n, "del riporto")) {
            company.why = *interrupted;
        } else if (!fs::fileExists(closing)) {
            // A missing closing archive is a failure only for a company named explicitly; with an
            // empty list it simply is no company.
            if (!named) continue;
            company.why = "archivio " + std::to_string(years.closing) + " non trovato (" + closing + ")";
        } else {
            foresee(company, place, years);
        }
        previews.push_back(std::move(company));
    }
    return previews;
}

std::optional<std::size_t> quantitiesToCarryAgain(const InstallationPlace& place, const FiscalYears& years,
                                                  int company) {
    // Because the number is named, any number from 1 to 10 always yields exactly one entry; a
    // number outside that range yields none, and so nothing.
    const std::vector<CompanyRecarryPreview> foreseen = previewRecarryCompanies(place, years, {company});
    if (foreseen.size() != 1) return std::nullopt;
    switch (foreseen.front().action) {
        case Action::Recarry:
        case Action::Unchanged:
            // Unchanged gives 0, meaning that nothing needs carrying again.
            return foreseen.front().comparison.changes.size();
        case Action::NotOpened:
        case Action::Fail:
            break;
    }
    return std::nullopt;
}

std::string closingYearChangedText(const FiscalYears& years, std::size_t quantities) {
    // For example, 1 gives "1 quantità riportata ... non corrisponde" and 2 gives "2 quantità
    // riportate ... non corrispondono".
    return "l'esercizio " + std::to_string(years.closing) +
           " è cambiato dopo l'ultimo riporto delle giacenze: " + std::to_string(quantities) +
           (quantities == 1 ? " quantità riportata nel " : " quantità riportate nel ") +
           std::to_string(years.opening()) + (quantities == 1 ? " non corrisponde" : " non corrispondono") +
           " più alla chiusura";
}

RecarryPreview previewRecarry(const RunOptions& options, const std::vector<int>& companies, const FiscalYears& years,
                              const Clock& clock) {
    RecarryPreview preview{previewFrame(options, years), {}};
    // When no installation was found, the frame's own verdict and reason are returned untouched.
    if (!preview.place) return preview;
    preview.companies = previewRecarryCompanies(*preview.place, years, companies);
    for (const CompanyRecarryPreview& c : preview.companies) {
        // Only Fail changes the verdict; NotOpened companies leave it at success and are explained
        // by the note below.
        if (c.action == Action::Fail) preview.status = PreviewWouldFail;
    }
    // The check also holds when the list is empty, so an installation with no companies gets the
    // same note without failing.
    if (std::none_of(preview.companies.begin(), preview.companies.end(), [](const CompanyRecarryPreview& c) {
            return c.action == Action::Recarry || c.action == Action::Unchanged;
        })) {
        preview.note = "Nessuna azienda aperta da riportare di nuovo: eseguire prima la riapertura.";
    }
    // This comes last, so an outside-opening-year verdict of PreviewCannotStart replaces any
    // PreviewWouldFail set above.
    noteOutsideOpeningYear(clock, "il nuovo riporto", preview);
    return preview;
}

}  // namespace riapri
