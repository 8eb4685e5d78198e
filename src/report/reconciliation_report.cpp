#include "report/run_record.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/fs/windows_path.h"
#include "platform/sqlite/statement.h"
#include "report/archive_figures.h"
#include "report/archive_reader.h"
#include "riapri/years.h"

namespace riapri::report {

namespace {

std::string html(const std::string& text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

// Quantities as an Italian accountant reads them: comma for decimals, up to three of them.
std::string quantity(double value) { return std::isfinite(value) ? plainQuantity(value, 3, ',') : "non numerico"; }

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string when(const DateTime& t) {
    return twoDigits(t.day) + "/" + twoDigits(t.month) + "/" + std::to_string(t.year) + " " + twoDigits(t.hour) + ":" +
           twoDigits(t.minute) + ":" + twoDigits(t.second);
}

bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

std::string archivePath(const std::string& root, int n, int year) {
    return root + "dati\\esercizi\\Azienda_" + std::to_string(n) + "\\" + std::to_string(year) + "\\dati.mdb";
}

std::optional<ArchiveReader> openArchive(const std::string& windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host || !std::filesystem::is_regular_file(*host)) return std::nullopt;
    try {
        return std::optional<ArchiveReader>(std::in_place, *host);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

constexpr const char* Style =
    "@page{size:A4;margin:15mm}"
    "body{font-family:Arial,Helvetica,sans-serif;font-size:10pt;color:#000;margin:0}"
    "h1{font-size:15pt;margin:0 0 6pt}h2{font-size:12pt;margin:14pt 0 4pt;break-after:avoid}"
    "table{border-collapse:collapse;width:100%;margin:4pt 0;break-inside:avoid}"
    "th,td{border:1px solid #888;padding:2pt 4pt;text-align:left;vertical-align:top}"
    "td.n{text-align:right;white-space:nowrap}th{background:#eee}"
    ".diff{font-weight:bold;color:#b00000}.ok{color:#006000}.fail{font-weight:bold;color:#b00000}"
    "section{break-inside:avoid-page}";

struct CompanySection {
    std::string text;
    long long articlesCarried = 0;
};

CompanySection company(const RunRecord& record, const CompanyOutcome& outcome) {
    std::ostringstream out;
    CompanySection section;
    const std::string closingPath = archivePath(record.root, outcome.number, ClosingYear);
    const std::string openingPath = archivePath(record.root, outcome.number, OpeningYear);
    auto closing = openArchive(closingPath);
    // An opening-year archive this run did not open is not this run's result.
    auto opening = outcome.kind == CompanyOutcome::Kind::PassedOver ? std::nullopt : openArchive(openingPath);

    std::string name;
    if (closing && closing->hasTable("AZIENDE")) {
        sqlite::Statement row(closing->database(), "SELECT Ragione_Sociale1 FROM AZIENDE WHERE ID_Azienda = ?");
        row.bind(1, "Azienda_" + std::to_string(outcome.number));
        if (row.step() && !row.isNull(0)) name = row.getText(0);
    }
    out << "<section><h2>Azienda " << outcome.number << (name.empty() ? "" : " &ndash; " + html(name))
        << "</h2>\n<p>Esito: ";
    switch (outcome.kind) {
        case CompanyOutcome::Kind::Opened:
            out << "<span class=\"ok\">aperta</span>";
            break;
        case CompanyOutcome::Kind::PassedOver:
            out << "passata oltre: l'archivio " << OpeningYear << " era già aperto";
            break;
        case CompanyOutcome::Kind::Failed:
            out << "<span class=\"fail\">NON riuscita</span> nel passo " << html(outcome.step);
            if (!outcome.error.empty()) out << ": " << html(outcome.error);
            break;
    }
    out << "<br>Archivio " << ClosingYear << ": " << html(closingPath) << (closing ? "" : " (non leggibile)");
    if (outcome.kind != CompanyOutcome::Kind::PassedOver) {
        out << "<br>Archivio " << OpeningYear << ": " << html(openingPath)
            << (opening ? "" : " (assente o non leggibile)");
    }
    out << "</p>\n";
    if (!closing) {
        out << "</section>\n";
        section.text = out.str();
        return section;
    }

    const CarriedDepots closed = storedStock(*closing);
    const ClosingFigures movementsClosed = closingFigures(*closing, ClosingYear);
    const CarriedDepots& fromMovements = movementsClosed.carry.total;
    const OpeningMovements movementsCarried = opening ? openingMovements(*opening) : OpeningMovements{};
    const CarriedDepots& carried = movementsCarried.total;
    const CarriedDepots openingStock = opening ? storedStock(*opening) : CarriedDepots{};
    section.articlesCarried = movementsCarried.articles;
    out << "<table><tr><th>Deposito</th><th>Giacenza " << ClosingYear << " (archivio)</th><th>Giacenza " << ClosingYear
        << " dai movimenti</th><th>Movimenti di riapertura</th><th>Giacenza " << OpeningYear
        << "</th><th>Verifica</th></tr>\n";
    const auto row = [&](int depot, double c, double m, double r, double o) {
        out << "<tr><td>" << depot << "</td><td class=\"n\">" << quantity(c) << "</td><td class=\"n\">" << quantity(m)
            << "</td>";
        if (!opening) {
            out << "<td class=\"n\">&ndash;</td><td class=\"n\">&ndash;</td><td>non riportata</td></tr>\n";
            return;
        }
        const bool good = same(c, m) && same(c, r) && same(r, o);
        out << "<td class=\"n\">" << quantity(r) << "</td><td class=\"n\">" << quantity(o) << "</td><td class=\""
            << (good ? "ok\">riportato = chiuso" : "diff\">&#9888; RIPORTATO &ne; CHIUSO") << "</td></tr>\n";
    };
    row(1, closed.depot1, fromMovements.depot1, carried.depot1, openingStock.depot1);
    row(2, closed.depot2, fromMovements.depot2, carried.depot2, openingStock.depot2);
    out << "</table>\n";
    if (opening) {
        out << "<p>Articoli riportati: " << section.articlesCarried << " (" << movementsCarried.rows
            << " movimenti di riapertura)</p>\n";
    }

    if (opening && outcome.kind == CompanyOutcome::Kind::Opened) {
        const std::vector<TableRows> tables = purgeableRows(*closing, ClosingYear);
        const std::vector<TableRows> before = tableRows(*closing, tables);
        const std::vector<TableRows> after = tableRows(*opening, tables);
        out << "<table><tr><th>Tabella</th><th>Righe " << ClosingYear << "</th><th>Righe " << OpeningYear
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
    section.text = out.str();
    return section;
}

}  // namespace

ReportSummary writeReconciliationReport(const RunRecord& record) {
    ReportSummary summary;
    summary.safetyCopy = record.safetyCopy;
    std::ostringstream body;
    for (const CompanyOutcome& outcome : record.companies) {
        switch (outcome.kind) {
            case CompanyOutcome::Kind::Opened:
                ++summary.opened;
                break;
            case CompanyOutcome::Kind::PassedOver:
                ++summary.passedOver;
                break;
            case CompanyOutcome::Kind::Failed:
                ++summary.failed;
                break;
        }
        try {
            const CompanySection section = company(record, outcome);
            summary.articlesCarried += section.articlesCarried;
            body << section.text;
        } catch (const std::exception& failure) {
            body << "<section><h2>Azienda " << outcome.number
                 << "</h2><p class=\"fail\">Cifre non leggibili: " << html(failure.what()) << "</p></section>\n";
        }
    }

    const std::string stamp = twoDigits(record.end.day) + twoDigits(record.end.month) +
                              std::to_string(record.end.year) + "_" + twoDigits(record.end.hour) +
                              twoDigits(record.end.minute) + twoDigits(record.end.second);
    const std::string path =
        record.root + "dati\\tmp\\riepilogo_Riapertura_" + std::to_string(OpeningYear) + "_" + stamp + ".html";

    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>Riepilogo riapertura "
         << OpeningYear << "</title><style>" << Style << "</style></head><body>\n"
         << "<h1>Riepilogo della riapertura dell'esercizio " << OpeningYear << "</h1>\n"
         << "<table><tr><th>Installazione</th><td>" << html(record.root) << "</td></tr>\n"
         << "<tr><th>Copia di sicurezza</th><td>" << html(record.safetyCopy) << "</td></tr>\n"
         << "<tr><th>Inizio</th><td>" << when(record.start) << "</td></tr>\n"
         << "<tr><th>Fine</th><td>" << when(record.end) << "</td></tr>\n"
         << "<tr><th>Aziende</th><td>aperte " << summary.opened << ", passate oltre " << summary.passedOver
         << ", non riuscite " << summary.failed << "</td></tr>\n"
         << "<tr><th>Articoli riportati</th><td>" << summary.articlesCarried << "</td></tr></table>\n"
         << "<p>Le cifre sono lette dagli archivi dopo la riapertura. Giacenze dei depositi 1 e 2, i soli riportati "
            "nel nuovo esercizio.</p>\n";
    if (!record.otherErrors.empty()) {
        page << "<p class=\"fail\">Errori segnalati durante la riapertura:</p><ul>\n";
        for (const std::string& error : record.otherErrors) page << "<li>" << html(error) << "</li>\n";
        page << "</ul>\n";
    }
    page << body.str() << "</body></html>\n";

    const auto host = fs::resolve(path);
    if (!host) {
        summary.problem = "percorso non valido: " + path;
        return summary;
    }
    std::ofstream file(*host, std::ios::binary | std::ios::trunc);
    file << page.str();
    file.close();
    if (!file) {
        summary.problem = "impossibile scrivere " + path;
        return summary;
    }
    summary.reportPath = path;
    return summary;
}

}  // namespace riapri::report
