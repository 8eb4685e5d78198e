/*
 * Prints the opening preview that previewOpening computes, as Italian text for a reader or as JSON
 * for a program, through printPreview with the given streams. The text lists each company with its
 * outcome. For companies that would be processed it adds the stock correction, the carried totals,
 * and the rows and counters the purge would reset, and it gathers all warnings into a closing
 * AVVISI list. The JSON carries the same figures without the text's omissions: every depot and
 * every counter, and null where a value is absent.
 */
#include "app/console/preview.h"

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "app/console/host_path.h"
#include "app/console/preview_text.h"
#include "app/driver/preview_opening.h"
#include "app/driver/preview_recarry.h"

namespace riapri {

namespace {

// The action words of the JSON; the empty string is reached only for a value outside the three
// enumerators.
const char* actionWord(CompanyPreview::Action action) {
    switch (action) {
        case CompanyPreview::Action::Open:
            return "open";
        case CompanyPreview::Action::PassOver:
            return "pass_over";
        case CompanyPreview::Action::Fail:
            return "fail";
    }
    return "";
}

// What the run's recomputation would correct in the closing year's stored stock: per depot as
// stored, as recomputed and the difference, then the articles whose stock would change.
void printCorrection(const stock::StockCorrection& correction, const FiscalYears& years, std::ostream& out) {
    // With no changed article, one line says the stored stock matches the movements, and no depot
    // table is printed.
    if (correction.articlesChanged == 0) {
        out << "  giacenza " << years.closing << ": corrisponde ai movimenti, il ricalcolo non la cambierebbe\n";
        return;
    }
    out << "  giacenza " << years.closing << " che il ricalcolo dai movimenti correggerebbe:\n";
    for (int depot = 1; depot <= stock::DepotCount; ++depot) {
        const auto d = static_cast<std::size_t>(depot - 1);
        const double before = correction.storedBefore[d];
        const double after = correction.recomputed[d];
        // Depots 1 and 2 are always listed; depots from 3 on only when the stored or recomputed
        // stock is not zero.
        if (depot > 2 && before == 0 && after == 0) continue;
        // A plus sign is written only when the stock would rise: stored 10 and recomputed 12.5
        // gives differenza +2.5.
        out << "    deposito " << depot << ": in archivio " << previewNumber(before) << ", dai movimenti "
            << previewNumber(after) << ", differenza " << (after > before ? "+" : "") << previewNumber(after - before)
            << "\n";
    }
    out << "  articoli con la giacenza da correggere: " << previewCount(correction.articlesChanged) << " su "
        << previewCount(correction.articles) << "\n";
    for (const stock::CorrectedArticle& article : correction.first) {
        for (std::size_t d = 0; d < article.before.size(); ++d) {
            // For each listed article, only the depots that changesStock says would change are
            // printed.
            if (!stock::changesStock(article.before[d], article.after[d])) continue;
            out << "    " << article.code << " deposito " << d + 1 << ": " << previewNumber(article.before[d]) << " -> "
                << previewNumber(article.after[d]) << "\n";
        }
    }
    const auto listed = static_cast<long long>(correction.first.size());
    // correction.first holds only the first changed articles, and the rest are counted: 40 changed
    // with 25 listed prints altri 15.
    if (listed < correction.articlesChanged) {
        out << "    (altri " << previewCount(correction.articlesChanged - listed) << " articoli non elencati)\n";
    }
}

// The counters the purge would zero, and the movement counter, which restarts after the opening
// movements instead.
void printCounters(const std::vector<report::Counter>& counters, std::ostream& out) {
    // The movement counter is left out of the list of counters to zero and reported on its own
    // line after it.
    constexpr std::string_view MovementCounter = "Progr_Mov_Mag";
    out << "\n  progressivi da azzerare:";
    bool any = false;
    for (const auto& counter : counters) {
        if (counter.column == MovementCounter) continue;
        out << " " << counter.column << " (" << previewCount(counter.value) << ")";
        any = true;
    }
    // nessuno when there are no counters or the movement counter is the only one.
    if (!any) out << " nessuno";
    out << "\n";
    for (const auto& counter : counters) {
        if (counter.column != MovementCounter) continue;
        out << "  " << counter.column << " (" << previewCount(counter.value)
            << ") ripartirebbe dopo i movimenti di riapertura\n";
    }
}

void printText(const OpeningPreview& preview, std::ostream& out) {
    // place is dereferenced without a check, so the preview must come with its installation place.
    const InstallationPlace& place = *preview.place;
    const FiscalYears& years = preview.years;
    const std::string& note = preview.note;
    out << "ANTEPRIMA DELLA RIAPERTURA " << years.opening() << " (nessun file viene modificato)\n"
        << "Installazione: " << withHostPath(place.root) << "\n";
    if (!note.empty()) out << note << "\n";
    std::vector<std::string> warnings;
    for (const CompanyPreview& c : preview.companies) {
        // The name follows a dash only when it is known.
        out << "\nAzienda " << c.number << (c.name.empty() ? "" : " - " + c.name) << "\n"
            << "  archivio " << years.closing << ": " << c.archive << "\n";
        switch (c.action) {
            case CompanyPreview::Action::Open:
                out << "  esito: verrebbe aperta\n";
                break;
            case CompanyPreview::Action::PassOver:
                out << "  esito: già aperta, verrebbe saltata (" << c.why << ")\n";
                // value_or(0) makes a missing count and zero both mean nothing to carry again.
                if (c.toCarryAgain.value_or(0) > 0) {
                    const std::string changed = closingYearChangedText(years, *c.toCarryAgain);
                    out << "  da riportare di nuovo: " << changed << " (riapri --recarry)\n";
                    // Also kept as a warning, so it reappears in the AVVISI list at the end.
                    warnings.push_back("Azienda " + std::to_string(c.number) + ": " + changed +
                                       ": eseguire il nuovo riporto delle giacenze");
                }
                break;
            case CompanyPreview::Action::Fail:
                out << "  esito: NON riuscirebbe (" << c.why << ")\n";
                break;
        }
        // Passed-over companies and companies without a name get only their outcome lines, with no
        // correction, carry or purge figures.
        if (c.action == CompanyPreview::Action::PassOver || c.name.empty()) continue;
        // The correction is optional; without it the stock section is skipped.
        if (c.correction) printCorrection(*c.correction, years, out);
        out << "  articoli con giacenza riportata: " << previewCount(c.carry.articlesCarried) << "\n"
            << "  totale deposito 1: " << previewNumber(c.carry.total.depot1) << "\n"
            << "  totale deposito 2: " << previewNumber(c.carry.total.depot2) << "\n"
            << "  righe che la pulizia cancellerebbe:";
        // Each table ends with a semicolon, the last one included.
        for (const auto& table : c.purged) out << " " << table.table << " " << previewCount(table.rows) << ";";
        printCounters(c.countersReset, out);
        // Company warnings are kept with the company number and their count, to be printed after
        // all companies.
        for (const auto& w : c.warnings) {
            warnings.push_back("Azienda " + std::to_string(c.number) + ": " + previewCount(w.count) + " " + w.text);
        }
    }
    // The AVVISI heading is printed even when there are no warnings, followed by nessuno.
    out << "\nAVVISI:" << (warnings.empty() ? " nessuno" : "") << "\n";
    for (const std::string& w : warnings) out << "  - " << w << "\n";
}

// The correction as plain numbers: per depot 1 to 5 as stored, as recomputed, and the articles
// listed (the first ones) with their count; null where no run would recompute the company.
void printJsonCorrection(const std::optional<stock::StockCorrection>& correction, std::ostream& out) {
    // A missing correction prints null, so the key is always present.
    if (!correction) {
        out << "null";
        return;
    }
    out << "{\"depots\": [";
    // Every depot in storedBefore is printed, including the zero ones the text leaves out.
    for (std::size_t d = 0; d < correction->storedBefore.size(); ++d) {
        out << (d ? ", " : "") << "{\"depot\": " << d + 1 << ", \"stored\": " << jsonNumber(correction->storedBefore[d])
            << ", \"recomputed\": " << jsonNumber(correction->recomputed[d]) << "}";
    }
    out << "], \"articles\": " << correction->articles << ", \"articles_changed\": " << correction->articlesChanged
        << ", \"not_numbers\": " << correction->notNumbers << ",\n      \"first_changed\": [";
    for (std::size_t i = 0; i < correction->first.size(); ++i) {
        const stock::CorrectedArticle& article = correction->first[i];
        out << (i ? ", " : "") << "{\"article\": " << jsonText(article.code) << ", \"stored\": [";
        for (std::size_t d = 0; d < article.before.size(); ++d) {
            out << (d ? ", " : "") << jsonNumber(article.before[d]);
        }
        out << "], \"recomputed\": [";
        for (std::size_t d = 0; d < article.after.size(); ++d) out << (d ? ", " : "") << jsonNumber(article.after[d]);
        out << "]}";
    }
    out << "]}";
}

void printJson(const OpeningPreview& preview, std::ostream& out) {
    const InstallationPlace& place = *preview.place;
    const FiscalYears& years = preview.years;
    const std::vector<CompanyPreview>& companies = preview.companies;
    // The root appears both as stored and as its host path, which is an empty string when it
    // cannot be told.
    out << "{\n  \"closing_year\": " << years.closing << ",\n  \"opening_year\": " << years.opening()
        << ",\n  \"root\": " << jsonText(place.root) << ",\n  \"root_host\": " << jsonText(hostPathOf(place.root))
        << ",\n  \"note\": " << jsonText(preview.note) << ",\n  \"exit_status\": " << preview.status
        << ",\n  \"companies\": [";
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const CompanyPreview& c = companies[i];
        // A comma comes before every company except the first, so the array stays valid JSON.
        out << (i ? "," : "") << "\n    {\"number\": " << c.number << ", \"name\": " << jsonText(c.name)
            << ", \"archive\": " << jsonText(c.archive) << ", \"action\": \"" << actionWord(c.action)
            << "\", \"why\": " << jsonText(c.why) << ",\n     \"articles_carried\": " << c.carry.articlesCarried
            << ", \"depot1_total\": " << jsonNumber(c.carry.total.depot1)
            << ", \"depot2_total\": " << jsonNumber(c.carry.total.depot2) << ",\n     \"rows_removed\": {";
        for (std::size_t t = 0; t < c.purged.size(); ++t) {
            out << (t ? ", " : "") << jsonText(c.purged[t].table) << ": " << c.purged[t].rows;
        }
        out << "},\n     \"counters_reset\": {";
        for (std::size_t t = 0; t < c.countersReset.size(); ++t) {
            out << (t ? ", " : "") << jsonText(c.countersReset[t].column) << ": " << c.countersReset[t].value;
        }
        out << "},\n     \"warnings\": [";
        for (std::size_t t = 0; t < c.warnings.size(); ++t) {
            out << (t ? ", " : "") << "{\"kind\": \"" << c.warnings[t].kind << "\", \"count\": " << c.warnings[t].count
                << ", \"text\": " << jsonText(c.warnings[t].text) << "}";
        }
        out << "],\n     \"stock_correction\": ";
        printJsonCorrection(c.correction, out);
        // null when no count was computed, else the number, so zero and absent stay distinct here,
        // unlike in the text.
        out << ",\n     \"quantities_to_carry_again\": "
            << (c.toCarryAgain ? std::to_string(*c.toCarryAgain) : std::string("null")) << "}";
    }
    out << "\n  ]\n}\n";
}

}  // namespace

int runPreview(const RunOptions& options, bool json, const FiscalYears& years, const Clock& clock, std::ostream& out,
               std::ostream& err) {
    // The preview is computed once; the callback prints it in the requested form to whatever
    // stream printPreview hands it.
    const OpeningPreview preview = previewOpening(options, years, clock);
    return printPreview(
        preview, [&](std::ostream& to) { json ? printJson(preview, to) : printText(preview, to); }, out, err);
}

}  // namespace riapri
