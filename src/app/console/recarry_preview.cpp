#include "app/console/recarry_preview.h"
#include "app/console/host_path.h"

#include <algorithm>
#include <ostream>

#include "app/console/installation_place.h"
#include "app/console/preview_frame.h"
#include "app/console/preview_text.h"
#include "archive/opening_state.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "stock/opening_recarry.h"

namespace riapri {

namespace {

using Action = CompanyRecarryPreview::Action;

db::Connection openArchive(const InstallationPlace& place, int n, int year) {
    db::Connection archive;
    archive.Open(layout::companyArchiveConnectionString(place.root, n, year, place.workgroup));
    return archive;
}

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
        company.action = company.comparison.changes.empty() ? Action::Unchanged : Action::Recarry;
    } catch (const Error& failure) {
        company.why = failure.description();
    } catch (const std::exception& failure) {
        company.why = failure.what();
    }
}

const char* actionWord(Action action) {
    switch (action) {
        case Action::Recarry:
            return "recarry";
        case Action::Unchanged:
            return "unchanged";
        case Action::NotOpened:
            return "not_opened";
        case Action::Fail:
            break;
    }
    return "fail";
}

void printText(const InstallationPlace& place, const FiscalYears& years,
               const std::vector<CompanyRecarryPreview>& companies, const std::string& note, std::ostream& out) {
    out << "ANTEPRIMA DEL NUOVO RIPORTO DELLE GIACENZE " << years.closing << " NEL " << years.opening()
        << " (nessun file viene modificato)\n"
        << "Installazione: " << withHostPath(place.root) << "\n";
    if (!note.empty()) out << note << "\n";
    for (const CompanyRecarryPreview& c : companies) {
        out << "\nAzienda " << c.number << "\n";
        switch (c.action) {
            case Action::Recarry:
                out << "  esito: " << c.comparison.changes.size()
                    << (c.comparison.changes.size() == 1 ? " quantità riportata cambierebbe\n"
                                                         : " quantità riportate cambierebbero\n");
                break;
            case Action::Unchanged:
                out << "  esito: nessuna quantità riportata cambierebbe, l'archivio " << years.opening()
                    << " non verrebbe modificato\n";
                break;
            case Action::NotOpened:
                out << "  esito: non aperta (" << c.why << ")\n";
                continue;
            case Action::Fail:
                out << "  esito: NON riuscirebbe (" << c.why << ")\n";
                continue;
        }
        out << "  riportato deposito 1: ora " << previewNumber(c.comparison.before.depot1) << ", dopo "
            << previewNumber(c.comparison.after.depot1) << "\n"
            << "  riportato deposito 2: ora " << previewNumber(c.comparison.before.depot2) << ", dopo "
            << previewNumber(c.comparison.after.depot2) << "\n";
        for (const stock::CarriedChange& change : c.comparison.changes) {
            out << "  articolo " << change.article << ", deposito " << change.depot << ": "
                << previewNumber(change.before) << " -> " << previewNumber(change.after) << "\n";
        }
    }
}

void printJson(const InstallationPlace& place, const FiscalYears& years,
               const std::vector<CompanyRecarryPreview>& companies, const std::string& note, int status,
               std::ostream& out) {
    out << "{\n  \"operation\": \"recarry\",\n  \"closing_year\": " << years.closing
        << ",\n  \"opening_year\": " << years.opening() << ",\n  \"root\": " << jsonText(place.root)
        << ",\n  \"note\": " << jsonText(note) << ",\n  \"exit_status\": " << status << ",\n  \"companies\": [";
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const CompanyRecarryPreview& c = companies[i];
        out << (i ? "," : "") << "\n    {\"number\": " << c.number << ", \"action\": \"" << actionWord(c.action)
            << "\", \"why\": " << jsonText(c.why)
            << ",\n     \"depot1_before\": " << jsonNumber(c.comparison.before.depot1)
            << ", \"depot1_after\": " << jsonNumber(c.comparison.after.depot1)
            << ", \"depot2_before\": " << jsonNumber(c.comparison.before.depot2)
            << ", \"depot2_after\": " << jsonNumber(c.comparison.after.depot2) << ",\n     \"changes\": [";
        for (std::size_t k = 0; k < c.comparison.changes.size(); ++k) {
            const stock::CarriedChange& change = c.comparison.changes[k];
            out << (k ? ", " : "") << "{\"article\": " << jsonText(change.article) << ", \"depot\": " << change.depot
                << ", \"before\": " << jsonNumber(change.before) << ", \"after\": " << jsonNumber(change.after) << "}";
        }
        out << "]}";
    }
    out << "\n  ]\n}\n";
}

}  // namespace

std::vector<CompanyRecarryPreview> previewRecarry(const InstallationPlace& place, const FiscalYears& years,
                                                  const std::vector<int>& companies) {
    std::vector<CompanyRecarryPreview> previews;
    for (int n = 1; n <= 10; ++n) {
        const bool named = std::find(companies.begin(), companies.end(), n) != companies.end();
        if (!companies.empty() && !named) continue;
        CompanyRecarryPreview company;
        company.number = n;
        const std::string closing = layout::companyArchivePath(place.root, n, years.closing);
        if (!fs::fileExists(closing)) {
            if (!named) continue;
            company.why = "archivio " + std::to_string(years.closing) + " non trovato (" + closing + ")";
        } else {
            foresee(company, place, years);
        }
        previews.push_back(std::move(company));
    }
    return previews;
}

int runRecarryPreview(const RunOptions& options, const std::vector<int>& companies, bool json, const FiscalYears& years,
                      const Clock& clock, std::ostream& out, std::ostream& err) {
    const std::optional<InstallationPlace> found = previewedInstallation(options, err);
    if (!found) return PreviewCannotStart;
    const InstallationPlace& place = *found;
    const std::vector<CompanyRecarryPreview> previews = previewRecarry(place, years, companies);

    int status = PreviewWouldSucceed;
    std::string note;
    for (const CompanyRecarryPreview& c : previews) {
        if (c.action == Action::Fail) status = PreviewWouldFail;
    }
    if (std::none_of(previews.begin(), previews.end(), [](const CompanyRecarryPreview& c) {
            return c.action == Action::Recarry || c.action == Action::Unchanged;
        })) {
        note = "Nessuna azienda aperta da riportare di nuovo: eseguire prima la riapertura.";
    }
    noteOutsideOpeningYear(clock, years, "il nuovo riporto", note, status);
    if (json) {
        printJson(place, years, previews, note, status, out);
    } else {
        printText(place, years, previews, note, out);
    }
    return status;
}

}  // namespace riapri
