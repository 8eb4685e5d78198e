#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "report/run_record.h"

// How a reconciliation report is named and how it names the safety copy of its run: spelled here
// once, for the report that writes them and for what reads them back (which operation made a
// copy).
namespace riapri::report {

// The operation as its report, the event list and the log say it, so that every page and entry
// is the operation's own.
struct OperationWords {
    const char* fileWord;  // Riapertura, Riporto, Annullamento, Ripristino
    const char* title;     // the page's heading and title, followed by the opening year
    const char* label;     // names the report in the event list and the log: "riepilogo della riapertura"
    const char* after;     // when the figures are read: "dopo la riapertura"
    const char* during;    // when other failures were reported: "durante la riapertura"
};
OperationWords wordsOf(Operation operation);

// "riepilogo_" + the operation's word (Riapertura, Riporto, Annullamento, Ripristino) + "_" +
// the opening year + "_" + `end` as ddmmyyyy_hhmmss; the file adds ".html", or "_2.html",
// "_3.html"... when a report of the same second holds the name.
std::string reportBaseName(Operation operation, int openingYear, const DateTime& end);

// A report file's name read back: the operation it tells, and its time as yyyymmddhhmmss followed
// by the number of the name ("_2" as 2, none as 1), so that later reports sort after earlier ones.
struct ReportName {
    Operation operation = Operation::Opening;
    std::string order;
};
std::optional<ReportName> readReportName(std::string_view fileName);

// The heading row that names the run's safety copy; the copy's Windows path follows, escaped as
// HTML text, up to "</td>".
inline constexpr std::string_view SafetyCopyRow = "<tr><th>Copia di sicurezza</th><td>";

}  // namespace riapri::report
