#include "app/console/preview.h"

#include <ostream>

#include "app/console/host_path.h"
#include "app/console/preview_text.h"
#include "app/driver/preview_opening.h"
#include "app/driver/preview_recarry.h"

namespace riapri {

namespace {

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

void printText(const OpeningPreview& preview, std::ostream& out) {
    const InstallationPlace& place = *preview.place;
    const FiscalYears& years = preview.years;
    const std::string& note = preview.note;
    out << "ANTEPRIMA DELLA RIAPERTURA " << years.opening() << " (nessun file viene modificato)\n"
        << "Installazione: " << withHostPath(place.root) << "\n";
    if (!note.empty()) out << note << "\n";
    std::vector<std::string> warnings;
    for (const CompanyPreview& c : preview.companies) {
        out << "\nAzienda " << c.number << (c.name.empty() ? "" : " - " + c.name) << "\n"
            << "  archivio " << years.closing << ": " << c.archive << "\n";
        switch (c.action) {
            case CompanyPreview::Action::Open:
                out << "  esito: verrebbe aperta\n";
                break;
            case CompanyPreview::Action::PassOver:
                out << "  esito: passata oltre (" << c.why << ")\n";
                if (c.toCarryAgain.value_or(0) > 0) {
                    const std::string changed = closingYearChangedText(years, *c.toCarryAgain);
                    out << "  da riportare di nuovo: " << changed << " (riapri --recarry)\n";
                    warnings.push_back("Azienda " + std::to_string(c.number) + ": " + changed +
                                       ": eseguire il nuovo riporto delle giacenze");
                }
                break;
            case CompanyPreview::Action::Fail:
                out << "  esito: NON riuscirebbe (" << c.why << ")\n";
                break;
        }
        if (c.action == CompanyPreview::Action::PassOver || c.name.empty()) continue;
        out << "  articoli con giacenza riportata: " << c.carry.articlesCarried << "\n"
            << "  totale deposito 1: " << previewNumber(c.carry.total.depot1) << "\n"
            << "  totale deposito 2: " << previewNumber(c.carry.total.depot2) << "\n"
            << "  righe che la pulizia cancellerebbe:";
        for (const auto& table : c.purged) out << " " << table.table << " " << table.rows << ";";
        out << "\n  progressivi da azzerare:";
        if (c.countersReset.empty()) out << " nessuno";
        for (const auto& counter : c.countersReset) out << " " << counter.column << " (" << counter.value << ")";
        out << "\n";
        for (const auto& w : c.warnings) {
            warnings.push_back("Azienda " + std::to_string(c.number) + ": " + std::to_string(w.count) + " " + w.text);
        }
    }
    out << "\nAVVISI:" << (warnings.empty() ? " nessuno" : "") << "\n";
    for (const std::string& w : warnings) out << "  - " << w << "\n";
}

void printJson(const OpeningPreview& preview, std::ostream& out) {
    const InstallationPlace& place = *preview.place;
    const FiscalYears& years = preview.years;
    const std::vector<CompanyPreview>& companies = preview.companies;
    out << "{\n  \"closing_year\": " << years.closing << ",\n  \"opening_year\": " << years.opening()
        << ",\n  \"root\": " << jsonText(place.root) << ",\n  \"root_host\": " << jsonText(hostPathOf(place.root))
        << ",\n  \"note\": " << jsonText(preview.note) << ",\n  \"exit_status\": " << preview.status
        << ",\n  \"companies\": [";
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const CompanyPreview& c = companies[i];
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
        out << "],\n     \"quantities_to_carry_again\": "
            << (c.toCarryAgain ? std::to_string(*c.toCarryAgain) : std::string("null")) << "}";
    }
    out << "\n  ]\n}\n";
}

}  // namespace

int runPreview(const RunOptions& options, bool json, const FiscalYears& years, const Clock& clock, std::ostream& out,
               std::ostream& err) {
    const OpeningPreview preview = previewOpening(options, years, clock);
    return printPreview(
        preview, [&](std::ostream& to) { json ? printJson(preview, to) : printText(preview, to); }, out, err);
}

}  // namespace riapri
