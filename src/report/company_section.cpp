/*
 * Builds each company's HTML section of the reconciliation report from its outcome and from
 * read-only reads of its closing- and opening-year archives. sectionOf opens the archives, writes
 * the heading and outcome, then appends in order the stock correction, the verification of the
 * carry, the re-carry changes, the purge counts and the warnings. Every part that reads an archive
 * runs through readPart, so its failure becomes a message in its place, and readCompanySection
 * catches anything else so a section is always returned. ReportSections runs readCompanySection on
 * one executor thread per run and take() collects the futures in the order they were added.
 */
#include "report/company_section.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/fs/windows_path.h"
#include "platform/text/italian_number.h"
#include "report/archive_figures.h"
#include "report/archive_reader.h"
#include "report/failure_words.h"
#include "report/html_text.h"
#include "run/layout.h"

namespace riapri::report {

namespace {

using Kind = CompanyOutcome::Kind;

// Quantities and counts as an Italian office writes them.
std::string quantity(double value) { return text::italianQuantity(value, 3); }
std::string count(long long value) { return text::italianCount(value); }

// A change with its sign: "+20", "-2.035,5", "0".
std::string difference(double before, double after) {
    // A difference involving a non-finite figure would itself be NaN or infinite, so an en dash
    // stands in for it.
    if (!std::isfinite(before) || !std::isfinite(after)) return "&ndash;";
    const double change = after - before;
    // The "+" is added only when the formatted change is not "0", so a tiny positive change that
    // rounds to zero at three decimals prints "0", not "+0". Example: before 10, after 30 gives
    // "+20".
    return (change > 0 && quantity(change) != "0" ? "+" : "") + quantity(change);
}

// Relative tolerance scaled by |a|, with a floor of 1e-6 for small values. Example: for a = 2000
// the tolerance is 0.002, so 2000.001 counts as the same.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

// Returns nothing when the Windows path does not resolve to a host path, is not a regular file, or
// the reader's constructor throws. Callers treat nothing as "not readable".
std::optional<ArchiveReader> openArchive(const std::string& windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host || !std::filesystem::is_regular_file(*host)) return std::nullopt;
    try {
        return std::optional<ArchiveReader>(std::in_place, *host);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// One part of the section read from the archives: a part that cannot be read says why in its
// place, and the rest of the section is still read.
void readPart(std::ostringstream& out, const std::function<void()>& part) {
    // Only std::exception is caught. Whatever the part wrote to `out` before throwing stays,
    // followed by the failure message.
    try {
        part();
    } catch (const std::exception& failure) {
        out << "<p class=\"fail\">Cifre non leggibili: " << html(readFailureInWords(failure)) << "</p>\n";
    }
}

// The company's name as the run reads it; empty when it cannot be read.
std::string nameIn(std::optional<ArchiveReader>& closing, int n) {
    // Both a missing row (companyName's empty name with its reason) and a read failure come out as
    // an empty name. The heading then shows only the number.
    if (!closing) return {};
    try {
        return closing->companyName(n).name;
    } catch (const std::exception&) {
        return {};
    }
}

// What happened to the company, in an office's words; a failure with its step and cause.
std::string outcomeText(const CompanyOutcome& outcome, const FiscalYears& years) {
    // Each Kind returns its own text. The final return {} covers a value outside the enumeration.
    const std::string opening = std::to_string(years.opening());
    switch (outcome.kind) {
        case Kind::Opened:
            return "<span class=\"ok\">aperta</span>";
        case Kind::PassedOver:
            return "già aperta, saltata: l'archivio " + opening + " è rimasto com'era";
        case Kind::Failed: {
            std::string text = "<span class=\"fail\">NON riuscita</span>";
            if (!outcome.step.empty()) text += "<br>Passo non riuscito: " + html(stepInWords(outcome.step, years));
            if (!outcome.error.empty()) {
                const std::string cause = causeInWords(outcome.error);
                text += "<br>Causa: " + html(cause);
                // The original message is shown too only when causeInWords translated it into
                // something different.
                if (cause != outcome.error) text += "<br>Messaggio mostrato: " + html(outcome.error);
            }
            return text;
        }
        case Kind::Recarried:
            return "<span class=\"ok\">giacenze riportate di nuovo</span>";
        case Kind::Unchanged:
            return "invariata: nessuna quantità riportata è cambiata, l'archivio " + opening +
                   " non è stato modificato";
        case Kind::NotOpened:
            return "non aperta: l'archivio " + opening +
                   " non contiene una riapertura da riportare di nuovo; eseguire la riapertura";
        case Kind::SetAside: {
            std::string text = "<span class=\"ok\">messa da parte</span>";
            for (const std::string& folder : outcome.setAside) text += "<br>Spostata in " + html(folder);
            return text;
        }
    }
    return {};
}

// The depots a table shows: 1 and 2, which a run carries, and any other that holds stock.
std::vector<int> shownDepots(const stock::StockCorrection& correction) {
    // Depots 1 and 2 are always shown. Depots 3 to DepotCount are added only when their stored or
    // recomputed stock is non-zero. Example: depot 4 with 0 stored and 5 recomputed is shown.
    std::vector<int> depots{1, 2};
    for (int d = 3; d <= stock::DepotCount; ++d) {
        const auto i = static_cast<std::size_t>(d - 1);
        if (correction.storedBefore[i] != 0 || correction.recomputed[i] != 0) depots.push_back(d);
    }
    return depots;
}

// What the recomputation corrected in the closing year's stored stock: as stored before it, as
// recomputed from the movements, the difference, and the articles whose stock changed.
std::string correctionPart(const stock::StockCorrection& correction, const FiscalYears& years) {
    // Built only from the correction the run handed back; no archive is read here.
    const std::string closing = std::to_string(years.closing);
    std::ostringstream out;
    out << "<h3>Correzioni della giacenza " << closing << " (ricalcolo dai movimenti)</h3>\n"
        << "<table class=\"correzioni\"><tr><th>Deposito</th><th>Giacenza " << closing
        << " in archivio prima del ricalcolo</th><th>Giacenza " << closing
        << " ricalcolata dai movimenti</th><th>Differenza</th></tr>\n";
    for (const int depot : shownDepots(correction)) {
        const auto d = static_cast<std::size_t>(depot - 1);
        const double before = correction.storedBefore[d];
        const double after = correction.recomputed[d];
        out << "<tr><td>" << depot << "</td><td class=\"n\">" << quantity(before) << "</td><td class=\"n\">"
            << quantity(after) << "</td><td class=\"n" << (same(before, after) ? "" : " diff") << "\">"
            << difference(before, after) << "</td></tr>\n";
    }
    out << "</table>\n";
    if (correction.notNumbers > 0) {
        out << "<p>" << count(correction.notNumbers)
            << (correction.notNumbers == 1 ? " giacenza in archivio non era un numero: esclusa"
                                           : " giacenze in archivio non erano numeri: escluse")
            << " dal totale prima del ricalcolo, che le ha sostituite.</p>\n";
    }
    // With no article changed, the article table is left out and the part ends after the depot
    // table.
    if (correction.articlesChanged == 0) {
        out << "<p>Nessun articolo ha cambiato giacenza: l'archivio " << closing
            << " corrispondeva già ai suoi movimenti.</p>\n";
        return out.str();
    }
    const auto listed = static_cast<long long>(correction.first.size());
    out << "<p>Articoli con la giacenza cambiata: " << count(correction.articlesChanged) << " su "
        << count(correction.articles);
    // correction.first may hold fewer articles than changed. Example: 250 changed and 100 listed
    // gives "elencati i primi 100, gli altri 150 non sono elencati".
    if (listed < correction.articlesChanged) {
        out << "; elencati i primi " << count(listed) << ", gli altri " << count(correction.articlesChanged - listed)
            << " non sono elencati";
    }
    out << ".</p>\n<table class=\"articoli-corretti\"><tr><th>Articolo</th><th>Deposito</th><th>Prima</th>"
           "<th>Dopo</th><th>Differenza</th></tr>\n";
    for (const stock::CorrectedArticle& article : correction.first) {
        for (std::size_t d = 0; d < article.before.size(); ++d) {
            // Within a listed article, only the depots where changesStock reports a real change
            // get a row.
            if (!stock::changesStock(article.before[d], article.after[d])) continue;
            out << "<tr><td>" << html(article.code) << "</td><td>" << d + 1 << "</td><td class=\"n\">"
                << quantity(article.before[d]) << "</td><td class=\"n\">" << quantity(article.after[d])
                << "</td><td class=\"n\">" << difference(article.before[d], article.after[d]) << "</td></tr>\n";
        }
    }
    out << "</table>\n";
    return out.str();
}

// What a re-carry changed: the carried totals of depots 1 and 2 before and after, and each
// article and depot whose carried quantity changed.
std::string carriedChanges(const CompanyOutcome& outcome) {
    // Totals compare only depots 1 and 2, the carried ones. The per-article list comes from
    // outcome.changes, not from the archives.
    std::ostringstream out;
    out << "<table class=\"riporto\"><tr><th>Deposito</th><th>Riportato prima</th><th>Riportato dopo</th></tr>\n"
        << "<tr><td>1</td><td class=\"n\">" << quantity(outcome.before.depot1) << "</td><td class=\"n\">"
        << quantity(outcome.after.depot1) << "</td></tr>\n"
        << "<tr><td>2</td><td class=\"n\">" << quantity(outcome.before.depot2) << "</td><td class=\"n\">"
        << quantity(outcome.after.depot2) << "</td></tr></table>\n";
    if (outcome.changes.empty()) {
        out << "<p>Nessuna quantità riportata è cambiata.</p>\n";
        return out.str();
    }
    out << "<p>Quantità riportate cambiate: " << count(static_cast<long long>(outcome.changes.size())) << "</p>\n"
        << "<table><tr><th>Articolo</th><th>Deposito</th><th>Prima</th><th>Dopo</th></tr>\n";
    for (const stock::CarriedChange& change : outcome.changes) {
        out << "<tr><td>" << html(change.article) << "</td><td>" << change.depot << "</td><td class=\"n\">"
            << quantity(change.before) << "</td><td class=\"n\">" << quantity(change.after) << "</td></tr>\n";
    }
    out << "</table>\n";
    return out.str();
}

// What the run proves: the closing year's stock as the recomputation left it against what the
// opening movements carry (`movements`) and, after an opening, against the opening year's stock.
// `opening` is the opening-year archive the operation wrote.
std::string verificationPart(ArchiveReader& closing, ArchiveReader& opening, const OpeningMovements& movements,
                             const CompanyOutcome& outcome, const FiscalYears& years) {
    // Both stock totals come from the stored Giacenza columns. The closing one is read after the
    // recomputation wrote it.
    const std::string closingYear = std::to_string(years.closing);
    const std::string openingYear = std::to_string(years.opening());
    const CarriedDepots recomputed = storedStock(closing);
    const CarriedDepots openingStock = storedStock(opening);
    // After an opening the year holds only what was carried; after a re-carry it holds the year's
    // own work too, so only what was carried is compared with the closing stock.
    const bool yearCompared = outcome.kind == Kind::Opened;
    std::ostringstream out;
    out << "<h3>Verifica del riporto nel " << openingYear << "</h3>\n"
        << "<table class=\"verifica\"><tr><th>Deposito</th><th>Giacenza " << closingYear
        << " ricalcolata</th><th>Riportata dai movimenti di riapertura</th><th>Giacenza " << openingYear
        << (yearCompared ? "" : " (con il lavoro dell'esercizio, non confrontata)") << "</th><th>Verifica</th></tr>\n";
    // A depot passes when the closing stock equals what the opening movements carry. After an
    // opening, the opening year's stock must also equal the carried amount.
    const auto row = [&](int depot, double closed, double carried, double opened) {
        const bool good = same(closed, carried) && (!yearCompared || same(carried, opened));
        out << "<tr><td>" << depot << "</td><td class=\"n\">" << quantity(closed) << "</td><td class=\"n\">"
            << quantity(carried) << "</td><td class=\"n\">" << quantity(opened) << "</td><td class=\""
            << (good ? "ok\">riportato = chiuso" : "diff\">&#9888; RIPORTATO &ne; CHIUSO") << "</td></tr>\n";
    };
    row(1, recomputed.depot1, movements.total.depot1, openingStock.depot1);
    row(2, recomputed.depot2, movements.total.depot2, openingStock.depot2);
    out << "</table>\n<p>Articoli riportati: " << count(movements.articles) << " (" << count(movements.rows)
        << (movements.rows == 1 ? " movimento di riapertura" : " movimenti di riapertura") << ")</p>\n";
    // Rows dated 1 January that the program did not write are listed for the office but do not
    // enter the comparison.
    const std::vector<std::string> office = officeFirstDayRows(opening, years.opening());
    if (!office.empty()) {
        out << "<p>Righe del 1&deg; gennaio " << openingYear
            << " inserite dall'ufficio (non riportate dal programma, lasciate come sono):</p><ul>\n";
        for (const std::string& line : office) out << "<li>" << html(line) << "</li>\n";
        out << "</ul>\n";
    }
    return out.str();
}

// The rows the purge removed per table, and the yearly counters: those it zeroed, and the
// movement counter, which restarts after the `openingRows` opening movements.
std::string purgePart(ArchiveReader& closing, ArchiveReader& opening, long long openingRows, const FiscalYears& years) {
    // Both row counts use the same table list taken from the closing archive, so before[i] and
    // after[i] refer to tables[i]. A table missing from the opening archive is still counted
    // through that list.
    const std::string closingYear = std::to_string(years.closing);
    const std::string openingYear = std::to_string(years.opening());
    const std::vector<TableRows> tables = purgeableRows(closing, years.closing);
    const std::vector<TableRows> before = tableRows(closing, tables);
    const std::vector<TableRows> after = tableRows(opening, tables);
    std::ostringstream out;
    out << "<table class=\"pulizia\"><tr><th>Tabella</th><th>Righe " << closingYear << "</th><th>Righe " << openingYear
        << "</th><th>Righe cancellate</th></tr>\n";
    for (std::size_t i = 0; i < tables.size(); ++i) {
        long long left = after[i].rows;
        // The opening movements are the new year's own rows, not survivors of the purge.
        if (tables[i].table == "MOV_MAG") left -= openingRows;
        out << "<tr><td>" << html(tables[i].table) << "</td><td class=\"n\">" << count(before[i].rows)
            << "</td><td class=\"n\">" << count(left) << "</td><td class=\"n\">" << count(before[i].rows - left)
            << "</td></tr>\n";
    }
    out << "</table>\n";

    constexpr std::string_view MovementCounter = "Progr_Mov_Mag";
    const std::vector<Counter> was = yearlyCounters(closing);
    const std::vector<Counter> now = yearlyCounters(opening);
    // Every counter starts the year at 0; the movement counter then numbers the opening movements.
    const auto expected = [&](const Counter& counter) { return counter.column == MovementCounter ? openingRows : 0; };
    std::string zeroed;
    std::string restarted;
    // Counters are paired by position, up to the shorter list.
    for (std::size_t i = 0; i < was.size() && i < now.size(); ++i) {
        // Counters not at their expected value are reported as warnings below, not as zeroed or
        // restarted.
        if (now[i].value != expected(now[i])) continue;
        if (now[i].column == MovementCounter) {
            restarted = "<p>Progressivo dei movimenti di magazzino " + html(now[i].column) + ": riparte dopo " +
                        (openingRows == 1 ? "l'unico movimento di riapertura"
                                          : "i " + count(openingRows) + " movimenti di riapertura") +
                        " (" + count(was[i].value) + " &rarr; " + count(now[i].value) + ")</p>\n";
        } else if (was[i].value != 0) {
            zeroed += (zeroed.empty() ? "" : ", ") + html(was[i].column) + " (" + count(was[i].value) + " &rarr; 0)";
        }
    }
    out << "<p>Progressivi azzerati: " << (zeroed.empty() ? "nessuno" : zeroed);
    // Every counter of the opening archive off its expected value gets a warning, including any
    // beyond the paired range. Example: Progr_Mov_Mag at 310 after 300 opening movements is
    // flagged.
    for (const Counter& counter : now) {
        if (counter.value != expected(counter)) {
            out << "<br><span class=\"diff\">&#9888; " << html(counter.column) << " vale " << count(counter.value)
                << "</span>";
        }
    }
    out << "</p>\n" << restarted;
    return out.str();
}

// The closing archive is always tried. Whether the opening one is tried depends on the outcome.
CompanySection sectionOf(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome) {
    const int closingYear = years.closing;
    const int openingYear = years.opening();
    std::ostringstream out;
    CompanySection section;
    const std::string closingPath = layout::companyArchivePath(root, outcome.number, closingYear);
    const std::string openingPath = layout::companyArchivePath(root, outcome.number, openingYear);
    auto closing = openArchive(closingPath);
    // Only an opening-year archive this operation opened or carried into is its result: one it
    // did not reach, or left half made, proves nothing.
    const bool openingWritten =
        outcome.kind == Kind::Opened || outcome.kind == Kind::Recarried || outcome.kind == Kind::Unchanged;
    auto opening = openingWritten ? openArchive(openingPath) : std::nullopt;

    const std::string name = nameIn(closing, outcome.number);
    out << "<section><h2>Azienda " << outcome.number << (name.empty() ? "" : " &ndash; " + html(name))
        << "</h2>\n<p>Esito: " << outcomeText(outcome, years) << "<br>Archivio " << closingYear << ": "
        << html(closingPath) << (closing ? "" : " (non leggibile)");
    if (openingWritten) {
        out << "<br>Archivio " << openingYear << ": " << html(openingPath)
            << (opening ? "" : " (assente o non leggibile)");
    }
    out << "</p>\n";

    // The correction table is written whenever the outcome carries one, even when neither archive
    // can be read.
    if (outcome.correction) out << correctionPart(*outcome.correction, years);
    std::optional<OpeningMovements> carried;
    if (closing && opening) {
        // `carried` is assigned before verificationPart runs, so a failure inside the verification
        // still lets the purge part below run.
        readPart(out, [&] {
            carried = openingMovements(*opening, openingYear);
            section.articlesCarried = carried->articles;
            out << verificationPart(*closing, *opening, *carried, outcome, years);
        });
    } else if (openingWritten) {
        out << "<p class=\"diff\">&#9888; Riporto non verificabile: l'archivio " << openingYear
            << " non si può leggere.</p>\n";
    }
    // Re-carry changes come from the outcome itself, so they show even when the archives could not
    // be opened.
    if (outcome.kind == Kind::Recarried || outcome.kind == Kind::Unchanged) out << carriedChanges(outcome);
    // The purge part needs the opening-row count read above and applies only to a fresh opening.
    if (carried && outcome.kind == Kind::Opened) {
        readPart(out, [&] { out << purgePart(*closing, *opening, carried->rows, years); });
    }
    if (closing) {
        readPart(out, [&] {
            const ClosingFigures figures = closingFigures(*closing, closingYear);
            // No warnings means no list at all, not an empty heading.
            if (figures.warnings.empty()) return;
            out << "<p>Avvisi:</p><ul>\n";
            for (const Warning& w : figures.warnings)
                out << "<li>" << count(w.count) << " " << html(w.text) << "</li>\n";
            out << "</ul>\n";
        });
    }
    out << "</section>\n";
    section.html = out.str();
    return section;
}

}  // namespace

// This catch reaches failures raised outside readPart, such as while opening the archives. The
// fallback section has no company name and leaves articlesCarried at 0.
CompanySection readCompanySection(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome) {
    try {
        return sectionOf(root, years, outcome);
    } catch (const std::exception& failure) {
        // Whatever could not be read, the company and its outcome are still told.
        CompanySection section;
        section.html = "<section><h2>Azienda " + std::to_string(outcome.number) +
                       "</h2>\n<p>Esito: " + outcomeText(outcome, years) +
                       "</p>\n<p class=\"fail\">Cifre non leggibili: " + html(readFailureInWords(failure)) +
                       "</p></section>\n";
        return section;
    }
}

void ReportSections::add(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome) {
    // The single reading thread starts only at the first company, so a run with no companies
    // starts none.
    if (!reader_) reader_.emplace("report-sections");
    // The lambda captures copies of root, years and outcome, so the reading does not depend on the
    // caller's objects after add returns.
    sections_.push_back(reader_->submit([root, years, outcome] { return readCompanySection(root, years, outcome); }));
}

std::vector<CompanySection> ReportSections::take() {
    std::vector<CompanySection> sections;
    // get() waits for each section in the order added. A later section already read simply waits
    // its turn.
    for (auto& section : sections_) sections.push_back(section.get());
    sections_.clear();
    return sections;
}

}  // namespace riapri::report
