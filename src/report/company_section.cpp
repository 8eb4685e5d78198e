#include "report/company_section.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/fs/windows_path.h"
#include "report/archive_figures.h"
#include "report/archive_reader.h"
#include "report/html_text.h"
#include "run/layout.h"

namespace riapri::report {

namespace {

// Quantities as an Italian accountant reads them: comma for decimals, up to three of them.
std::string quantity(double value) { return std::isfinite(value) ? plainQuantity(value, 3, ',') : "non numerico"; }

bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

std::optional<ArchiveReader> openArchive(const std::string& windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host || !std::filesystem::is_regular_file(*host)) return std::nullopt;
    try {
        return std::optional<ArchiveReader>(std::in_place, *host);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What a re-carry changed: the carried totals of depots 1 and 2 before and after, and each
// article and depot whose carried quantity changed.
std::string carriedChanges(const CompanyOutcome& outcome) {
    std::ostringstream out;
    out << "<table><tr><th>Deposito</th><th>Riportato prima</th><th>Riportato dopo</th></tr>\n"
        << "<tr><td>1</td><td class=\"n\">" << quantity(outcome.before.depot1) << "</td><td class=\"n\">"
        << quantity(outcome.after.depot1) << "</td></tr>\n"
        << "<tr><td>2</td><td class=\"n\">" << quantity(outcome.before.depot2) << "</td><td class=\"n\">"
        << quantity(outcome.after.depot2) << "</td></tr></table>\n";
    if (outcome.changes.empty()) {
        out << "<p>Nessuna quantità riportata è cambiata.</p>\n";
        return out.str();
    }
    out << "<p>Quantità riportate cambiate: " << outcome.changes.size() << "</p>\n"
        << "<table><tr><th>Articolo</th><th>Deposito</th><th>Prima</th><th>Dopo</th></tr>\n";
    for (const stock::CarriedChange& change : outcome.changes) {
        out << "<tr><td>" << html(change.article) << "</td><td>" << change.depot << "</td><td class=\"n\">"
            << quantity(change.before) << "</td><td class=\"n\">" << quantity(change.after) << "</td></tr>\n";
    }
    out << "</table>\n";
    return out.str();
}

CompanySection sectionOf(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome) {
    const int closingYear = years.closing;
    const int openingYear = years.opening();
    std::ostringstream out;
    CompanySection section;
    const std::string closingPath = layout::companyArchivePath(root, outcome.number, closingYear);
    const std::string openingPath = layout::companyArchivePath(root, outcome.number, openingYear);
    auto closing = openArchive(closingPath);
    // An opening-year archive this run did not open or carry into is not this run's result.
    const bool openingTouched = outcome.kind != CompanyOutcome::Kind::PassedOver &&
                                outcome.kind != CompanyOutcome::Kind::NotOpened &&
                                outcome.kind != CompanyOutcome::Kind::SetAside;
    auto opening = openingTouched ? openArchive(openingPath) : std::nullopt;

    const std::string name = closing ? closing->companyName(outcome.number).name : std::string();
    out << "<section><h2>Azienda " << outcome.number << (name.empty() ? "" : " &ndash; " + html(name))
        << "</h2>\n<p>Esito: ";
    switch (outcome.kind) {
        case CompanyOutcome::Kind::Opened:
            out << "<span class=\"ok\">aperta</span>";
            break;
        case CompanyOutcome::Kind::PassedOver:
            out << "passata oltre: l'archivio " << openingYear << " era già aperto";
            break;
        case CompanyOutcome::Kind::Failed:
            out << "<span class=\"fail\">NON riuscita</span> nel passo " << html(outcome.step);
            if (!outcome.error.empty()) out << ": " << html(outcome.error);
            break;
        case CompanyOutcome::Kind::Recarried:
            out << "<span class=\"ok\">giacenze riportate di nuovo</span>";
            break;
        case CompanyOutcome::Kind::Unchanged:
            out << "nessuna quantità riportata è cambiata: l'archivio " << openingYear << " non è stato modificato";
            break;
        case CompanyOutcome::Kind::NotOpened:
            out << "non aperta: l'archivio " << openingYear
                << " non contiene una riapertura da riportare di nuovo; eseguire la riapertura";
            break;
        case CompanyOutcome::Kind::SetAside:
            out << "<span class=\"ok\">messa da parte</span>";
            for (const std::string& folder : outcome.setAside) out << "<br>Spostata in " << html(folder);
            break;
    }
    out << "<br>Archivio " << closingYear << ": " << html(closingPath) << (closing ? "" : " (non leggibile)");
    if (openingTouched) {
        out << "<br>Archivio " << openingYear << ": " << html(openingPath)
            << (opening ? "" : " (assente o non leggibile)");
    }
    out << "</p>\n";
    if (!closing) {
        out << "</section>\n";
        section.html = out.str();
        return section;
    }

    const CarriedDepots closed = storedStock(*closing);
    const ClosingFigures movementsClosed = closingFigures(*closing, closingYear);
    const CarriedDepots& fromMovements = movementsClosed.carry.total;
    const OpeningMovements movementsCarried = opening ? openingMovements(*opening, openingYear) : OpeningMovements{};
    const CarriedDepots& carried = movementsCarried.total;
    const CarriedDepots openingStock = opening ? storedStock(*opening) : CarriedDepots{};
    section.articlesCarried = movementsCarried.articles;
    out << "<table><tr><th>Deposito</th><th>Giacenza " << closingYear << " (archivio)</th><th>Giacenza " << closingYear
        << " dai movimenti</th><th>Movimenti di riapertura</th><th>Giacenza " << openingYear
        << "</th><th>Verifica</th></tr>\n";
    const auto row = [&](int depot, double c, double m, double r, double o) {
        out << "<tr><td>" << depot << "</td><td class=\"n\">" << quantity(c) << "</td><td class=\"n\">" << quantity(m)
            << "</td>";
        if (!opening) {
            out << "<td class=\"n\">&ndash;</td><td class=\"n\">&ndash;</td><td>non riportata</td></tr>\n";
            return;
        }
        // After an opening the year holds only what was carried; after a re-carry it holds the
        // year's own work too, so only what was carried is compared with the closing stock.
        const bool good = same(c, m) && same(c, r) && (outcome.kind != CompanyOutcome::Kind::Opened || same(r, o));
        out << "<td class=\"n\">" << quantity(r) << "</td><td class=\"n\">" << quantity(o) << "</td><td class=\""
            << (good ? "ok\">riportato = chiuso" : "diff\">&#9888; RIPORTATO &ne; CHIUSO") << "</td></tr>\n";
    };
    row(1, closed.depot1, fromMovements.depot1, carried.depot1, openingStock.depot1);
    row(2, closed.depot2, fromMovements.depot2, carried.depot2, openingStock.depot2);
    out << "</table>\n";
    if (opening) {
        out << "<p>Articoli riportati: " << section.articlesCarried << " (" << movementsCarried.rows
            << (movementsCarried.rows == 1 ? " movimento di riapertura" : " movimenti di riapertura") << ")</p>\n";
        const std::vector<std::string> office = officeFirstDayRows(*opening, openingYear);
        if (!office.empty()) {
            out << "<p>Righe del 1&deg; gennaio " << openingYear
                << " inserite dall'ufficio (non riportate dal programma, lasciate come sono):</p><ul>\n";
            for (const std::string& line : office) out << "<li>" << html(line) << "</li>\n";
            out << "</ul>\n";
        }
    }

    if (outcome.kind == CompanyOutcome::Kind::Recarried || outcome.kind == CompanyOutcome::Kind::Unchanged) {
        out << carriedChanges(outcome);
    }
    if (opening && outcome.kind == CompanyOutcome::Kind::Opened) {
        const std::vector<TableRows> tables = purgeableRows(*closing, closingYear);
        const std::vector<TableRows> before = tableRows(*closing, tables);
        const std::vector<TableRows> after = tableRows(*opening, tables);
        out << "<table><tr><th>Tabella</th><th>Righe " << closingYear << "</th><th>Righe " << openingYear
            << "</th><th>Righe cancellate</th></tr>\n";
        for (std::size_t i = 0; i < tables.size(); ++i) {
            long long left = after[i].rows;
            // The opening movements are the new year's own rows, not survivors of the purge.
            if (tables[i].table == "MOV_MAG") left -= movementsCarried.rows;
            out << "<tr><td>" << html(tables[i].table) << "</td><td class=\"n\">" << before[i].rows
                << "</td><td class=\"n\">" << left << "</td><td class=\"n\">" << before[i].rows - left
                << "</td></tr>\n";
        }
        out << "</table>\n";
        const std::vector<Counter> was = yearlyCounters(*closing);
        const std::vector<Counter> now = yearlyCounters(*opening);
        out << "<p>Progressivi azzerati: ";
        // Every counter starts the year at 0; the movement counter then numbers the opening movements.
        const auto expected = [&](const Counter& counter) {
            return counter.column == "Progr_Mov_Mag" ? movementsCarried.rows : 0;
        };
        int reset = 0;
        for (std::size_t i = 0; i < was.size() && i < now.size(); ++i) {
            if (now[i].value == expected(now[i]) && was[i].value != now[i].value) {
                out << (reset++ ? ", " : "") << html(was[i].column) << " (" << was[i].value << " &rarr; "
                    << now[i].value << ")";
            }
        }
        if (reset == 0) out << "nessuno";
        for (const Counter& counter : now) {
            if (counter.value != expected(counter)) {
                out << "<br><span class=\"diff\">&#9888; " << html(counter.column) << " vale " << counter.value
                    << "</span>";
            }
        }
        out << "</p>\n";
    }
    if (!movementsClosed.warnings.empty()) {
        out << "<p>Avvisi:</p><ul>\n";
        for (const Warning& w : movementsClosed.warnings) out << "<li>" << w.count << " " << html(w.text) << "</li>\n";
        out << "</ul>\n";
    }
    out << "</section>\n";
    section.html = out.str();
    return section;
}

}  // namespace

CompanySection readCompanySection(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome) {
    try {
        return sectionOf(root, years, outcome);
    } catch (const std::exception& failure) {
        CompanySection section;
        section.html = "<section><h2>Azienda " + std::to_string(outcome.number) +
                       "</h2><p class=\"fail\">Cifre non leggibili: " + html(failure.what()) + "</p></section>\n";
        return section;
    }
}

void ReportSections::add(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome) {
    if (!reader_) reader_.emplace("report-sections");
    sections_.push_back(reader_->submit([root, years, outcome] { return readCompanySection(root, years, outcome); }));
}

std::vector<CompanySection> ReportSections::take() {
    std::vector<CompanySection> sections;
    for (auto& section : sections_) sections.push_back(section.get());
    sections_.clear();
    return sections;
}

}  // namespace riapri::report
