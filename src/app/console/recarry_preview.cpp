/*
 * Prints a re-carry preview computed by previewRecarry, as Italian text or as JSON. printPreview
 * calls the printer only when the installation was found, and returns the preview's status. Both
 * printers dereference preview.place, so they depend on that check. The text printer skips totals
 * and change lines for companies not opened or failing. The JSON printer writes every field for
 * every company and turns non-finite numbers into null.
 */
#include "app/console/recarry_preview.h"

#include <ostream>

#include "app/console/host_path.h"
#include "app/console/preview_text.h"
#include "app/driver/preview_recarry.h"

namespace riapri {

namespace {

using Action = CompanyRecarryPreview::Action;

// Fail, and any value outside the enum, reach the return after the switch, so a word always comes
// back.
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

void printText(const RecarryPreview& preview, std::ostream& out) {
    const InstallationPlace& place = *preview.place;
    const FiscalYears& years = preview.years;
    const std::string& note = preview.note;
    out << "ANTEPRIMA DEL NUOVO RIPORTO DELLE GIACENZE " << years.closing << " NEL " << years.opening()
        << " (nessun file viene modificato)\n"
        << "Installazione: " << withHostPath(place.root) << "\n";
    if (!note.empty()) out << note << "\n";
    for (const CompanyRecarryPreview& c : preview.companies) {
        out << "\nAzienda " << c.number << "\n";
        switch (c.action) {
            case Action::Recarry:
                // The wording follows the count: 1 gives "1 quantità riportata cambierebbe", 3
                // gives "3 quantità riportate cambierebbero".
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
                // continue rather than break: a company not opened or failing gets no depot totals
                // and no change lines below.
                continue;
            case Action::Fail:
                out << "  esito: NON riuscirebbe (" << c.why << ")\n";
                continue;
        }
        out << "  riportato deposito 1: ora " << previewNumber(c.comparison.before.depot1) << ", dopo "
            << previewNumber(c.comparison.after.depot1) << "\n"
            << "  riportato deposito 2: ora " << previewNumber(c.comparison.before.depot2) << ", dopo "
            << previewNumber(c.comparison.after.depot2) << "\n";
        // One line per changed quantity, numbers in previewNumber's form, e.g. a change from 10 to
        // 12.5 prints "10 -> 12,5".
        for (const stock::CarriedChange& change : c.comparison.changes) {
            out << "  articolo " << change.article << ", deposito " << change.depot << ": "
                << previewNumber(change.before) << " -> " << previewNumber(change.after) << "\n";
        }
    }
}

void printJson(const RecarryPreview& preview, std::ostream& out) {
    const InstallationPlace& place = *preview.place;
    const FiscalYears& years = preview.years;
    const std::vector<CompanyRecarryPreview>& companies = preview.companies;
    out << "{\n  \"operation\": \"recarry\",\n  \"closing_year\": " << years.closing
        << ",\n  \"opening_year\": " << years.opening() << ",\n  \"root\": " << jsonText(place.root)
        << ",\n  \"note\": " << jsonText(preview.note) << ",\n  \"exit_status\": " << preview.status
        << ",\n  \"companies\": [";
    // Writing the comma before every element but the first keeps the array free of a trailing
    // comma; the changes array below uses the same pattern.
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const CompanyRecarryPreview& c = companies[i];
        // Unlike the text, the depot fields are written for every action, including not_opened and
        // fail.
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

int runRecarryPreview(const RunOptions& options, const std::vector<int>& companies, bool json, const FiscalYears& years,
                      const Clock& clock, std::ostream& out, std::ostream& err) {
    // The preview is computed once and captured by reference; the json flag chooses the printer
    // only when printPreview calls it.
    const RecarryPreview preview = previewRecarry(options, companies, years, clock);
    return printPreview(
        preview, [&](std::ostream& to) { json ? printJson(preview, to) : printText(preview, to); }, out, err);
}

}  // namespace riapri
