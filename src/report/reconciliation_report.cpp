/*
 * Builds the HTML reconciliation page for a finished run and writes it into the installation's
 * dati\tmp folder. writeReconciliationReport walks the run's companies once, counting each outcome
 * into a ReportSummary and gathering each company's section, then puts a header table, reading
 * notes and the run's other errors above those sections. The page goes through writeReportFile.
 * The summary returns with the written paths, or with `problem` set when the folder cannot be
 * resolved or written, its counts filled either way. reportEntry turns that summary into a
 * one-line entry.
 */
#include "report/run_record.h"

#include <sstream>

#include "platform/error.h"
#include "platform/fs/windows_path.h"
#include "platform/text/italian_number.h"
#include "report/company_section.h"
#include "report/html_text.h"
#include "report/report_file.h"
#include "report/report_name.h"

namespace riapri::report {

namespace {

// Appended, not prefixed: GCC 12 takes the insertion of a prefix for an overlapping copy.
std::string twoDigits(int n) { return std::string(n < 10 ? "0" : "").append(std::to_string(n)); }

// Day, month and time fields are padded to two digits (a day of 5 shows as 05); the year is
// written as it is.
std::string when(const DateTime& t) {
    return twoDigits(t.day) + "/" + twoDigits(t.month) + "/" + std::to_string(t.year) + " " + twoDigits(t.hour) + ":" +
           twoDigits(t.minute) + ":" + twoDigits(t.second);
}

// Print layout for an A4 page, keeping headings with what follows and keeping tables and company
// sections from splitting across pages.
constexpr const char* Style =
    "@page{size:A4;margin:15mm}"
    "body{font-family:Arial,Helvetica,sans-serif;font-size:10pt;color:#000;margin:0}"
    "h1{font-size:15pt;margin:0 0 6pt}h2{font-size:12pt;margin:14pt 0 4pt;break-after:avoid}"
    "h3{font-size:10.5pt;margin:8pt 0 3pt;break-after:avoid}"
    "table{border-collapse:collapse;width:100%;margin:4pt 0;break-inside:avoid}"
    "th,td{border:1px solid #888;padding:2pt 4pt;text-align:left;vertical-align:top}"
    "td.n{text-align:right;white-space:nowrap}th{background:#eee}"
    ".diff{font-weight:bold;color:#b00000}.ok{color:#006000}.fail{font-weight:bold;color:#b00000}"
    "section{break-inside:avoid-page}";

// A run stopped on request says so, and which companies it did not reach.
std::string stoppedRow(const RunRecord& record) {
    // Empty unless the run was stopped, so the header table then gains no row.
    if (!record.stopped) return {};
    std::string row = "<tr><th>Esito</th><td class=\"fail\">INTERROTTA SU RICHIESTA";
    if (!record.notReached.empty()) {
        row += ": AZIENDE NON ELABORATE";
        for (std::size_t i = 0; i < record.notReached.size(); ++i) {
            // The first number follows a space and each later one a comma: companies 3 and 7 give
            // "... NON ELABORATE 3, 7".
            row += (i ? ", " : " ") + std::to_string(record.notReached[i]);
        }
    }
    return row + "</td></tr>\n";
}

// The companies line of the summary table: only the outcomes the operation can have.
std::string companiesLine(const RunRecord& record, const ReportSummary& summary) {
    // Opening leaves the switch and takes the line after it.
    switch (record.operation) {
        case Operation::Recarry:
            return "riportate di nuovo " + std::to_string(summary.recarried) + ", senza variazioni " +
                   std::to_string(summary.unchanged) + ", non aperte " + std::to_string(summary.notOpened) +
                   ", non riuscite " + std::to_string(summary.failed);
        case Operation::UndoOpening:
        case Operation::CompanyRestore:
        case Operation::DataFolderRestore:
            return "messe da parte " + std::to_string(summary.setAside) + ", non riuscite " +
                   std::to_string(summary.failed);
        case Operation::Opening:
            break;
    }
    return "aperte " + std::to_string(summary.opened) + ", già aperte " + std::to_string(summary.passedOver) +
           ", non riuscite " + std::to_string(summary.failed);
}

// The articles carried: what an opening or a re-carry is about; the undo and the restores carry none.
std::string articlesRow(const RunRecord& record, const ReportSummary& summary) {
    // Other operations add an empty string, hence no row; the count shown is the sum over the
    // company sections.
    if (record.operation != Operation::Opening && record.operation != Operation::Recarry) return {};
    return "<tr><th>Articoli riportati</th><td>" + text::italianCount(summary.articlesCarried) + "</td></tr>";
}

// How to read the page, in the words of its operation.
std::string notes(const RunRecord& record, const OperationWords& words) {
    const std::string closing = std::to_string(record.years.closing);
    const std::string opening = std::to_string(record.years.opening());
    std::string text = "<p>Le cifre sono lette dagli archivi " + std::string(words.after) + ".";
    if (record.operation == Operation::Opening || record.operation == Operation::Recarry) {
        text += " Per ogni azienda, prima quello che il ricalcolo ha corretto: la giacenza " + closing +
                " in archivio prima del ricalcolo, quella ricalcolata dai suoi movimenti e la differenza, con gli "
                "articoli cambiati; una differenza non è un errore, è la correzione che il ricalcolo fa prima del "
                "riporto. Poi la verifica: la giacenza " +
                closing + " ricalcolata contro quella riportata dai movimenti di riapertura " + opening +
                (record.operation == Operation::Opening ? " e contro la giacenza " + opening : std::string()) +
                ", &laquo;riportato = chiuso&raquo; dove coincidono. Sono riportati i soli depositi 1 e 2.";
    }
    return text + "</p>\n";
}

}  // namespace

ReportSummary writeReconciliationReport(const RunRecord& record, ReportSections& sections) {
    ReportSummary summary;
    summary.safetyCopy = record.safetyCopy;
    summary.stopped = record.stopped;
    summary.notReached = static_cast<int>(record.notReached.size());
    std::ostringstream body;
    // The sections are taken out of `sections` and matched to companies by position: the i-th
    // section belongs to the i-th company.
    const std::vector<CompanySection> read = sections.take();
    for (std::size_t i = 0; i < record.companies.size(); ++i) {
        const CompanyOutcome& outcome = record.companies[i];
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
            case CompanyOutcome::Kind::Recarried:
                ++summary.recarried;
                // Only re-carried companies add to the changed quantities, one per change listed.
                summary.quantitiesChanged += static_cast<long long>(outcome.changes.size());
                break;
            case CompanyOutcome::Kind::Unchanged:
                ++summary.unchanged;
                break;
            case CompanyOutcome::Kind::NotOpened:
                ++summary.notOpened;
                break;
            case CompanyOutcome::Kind::SetAside:
                ++summary.setAside;
                // Set-aside folders are gathered in company order.
                summary.setAsideFolders.insert(summary.setAsideFolders.end(), outcome.setAside.begin(),
                                               outcome.setAside.end());
                break;
        }
        const CompanySection section =
            i < read.size() ? read[i] : readCompanySection(record.root, record.years, outcome);
        summary.articlesCarried += section.articlesCarried;
        body << section.html;
    }

    // The root is joined as it stands, so it must end with a backslash for the path to land in its
    // dati\tmp folder.
    const std::string folder = record.root + "dati\\tmp";
    // The base name comes from the operation, the opening year and the run's end time;
    // writeReportFile may add a numeric suffix when it is taken.
    const std::string base = reportBaseName(record.operation, record.years.opening(), record.end);

    std::ostringstream page;
    const OperationWords words = wordsOf(record.operation);
    const std::string title = words.title + std::to_string(record.years.opening());
    // Installation, safety copy and other errors are escaped as text; the safety copy row opens
    // with SafetyCopyRow and is closed here.
    page << "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>" << title << "</title><style>"
         << Style << "</style></head><body>\n"
         << "<h1>" << title << "</h1>\n"
         << "<table><tr><th>Installazione</th><td>" << html(record.root) << "</td></tr>\n"
         << SafetyCopyRow << html(record.safetyCopy) << "</td></tr>\n"
         << "<tr><th>Inizio</th><td>" << when(record.start) << "</td></tr>\n"
         << "<tr><th>Fine</th><td>" << when(record.end) << "</td></tr>\n"
         << "<tr><th>Aziende</th><td>" << companiesLine(record, summary) << "</td></tr>\n"
         << stoppedRow(record) << articlesRow(record, summary) << "</table>\n"
         << notes(record, words);
    if (!record.otherErrors.empty()) {
        page << "<p class=\"fail\">Errori segnalati " << words.during << ":</p><ul>\n";
        for (const std::string& error : record.otherErrors) page << "<li>" << html(error) << "</li>\n";
        page << "</ul>\n";
    }
    page << body.str() << "</body></html>\n";

    std::optional<std::filesystem::path> host;
    std::string name;
    try {
        host = fs::resolve(folder);
        // A folder that cannot be resolved to a host path leaves no file, and the problem names
        // the path as given.
        if (!host) {
            summary.problem = "percorso non valido: " + folder;
            return summary;
        }
        name = writeReportFile(*host, base, page.str());
    } catch (const Error& failure) {
        // A write failure is reported with the error's description; the summary still holds every
        // count made above.
        summary.problem = "impossibile scrivere " + folder + "\\" + base + ".html (" + failure.description() + ")";
        return summary;
    }
    // Two forms of the same file: the host path, and the Windows-style path under the root that
    // reportEntry shows.
    summary.reportHostPath = (*host / name).string();
    const std::string path = folder + "\\" + name;
    summary.reportPath = path;
    return summary;
}

std::string reportEntry(Operation operation, const ReportSummary& written) {
    const std::string label = wordsOf(operation).label;
    // An empty reportPath is taken as a failed write, and the problem is shown instead.
    return written.reportPath.empty() ? label + " non scritto: " + written.problem : label + ": " + written.reportPath;
}

ReportSummary writeReconciliationReport(const RunRecord& record) {
    ReportSections sections;
    // Every section is read before the page is built, one per company in order, so the positions
    // match.
    for (const CompanyOutcome& outcome : record.companies) sections.add(record.root, record.years, outcome);
    return writeReconciliationReport(record, sections);
}

}  // namespace riapri::report
