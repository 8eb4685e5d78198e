/*
 * Builds and reads back the names of the reconciliation report files. wordsOf gives each operation
 * its phrases. reportBaseName joins the prefix, the operation's file word, the opening year and
 * the run's end time. readReportName undoes that for a file name and returns the operation and a
 * key that sorts reports by time. It tries only the operations in Operations, so a name with the
 * data folder word is never read back.
 */
#include "report/report_name.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace riapri::report {

namespace {

constexpr std::string_view Prefix = "riepilogo_";
constexpr std::string_view Extension = ".html";

// The operations readReportName recognises. DataFolderRestore is left out, so its "RipristinoDati"
// names yield nothing.
constexpr Operation Operations[] = {Operation::Opening, Operation::Recarry, Operation::UndoOpening,
                                    Operation::CompanyRestore};

// True when the text has at least `count` characters and the first `count` are all decimal digits;
// a count of zero is true for any text.
bool digits(std::string_view text, std::size_t count) {
    return text.size() >= count && std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count),
                                               [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

// Opening breaks out to the final return, and so does any value outside the listed cases: both get
// the opening's words.
OperationWords wordsOf(Operation operation) {
    switch (operation) {
        case Operation::Recarry:
            return {"Riporto", "Riepilogo del nuovo riporto delle giacenze nell'esercizio ",
                    "riepilogo del nuovo riporto delle giacenze", "dopo il nuovo riporto delle giacenze",
                    "durante il nuovo riporto delle giacenze"};
        case Operation::UndoOpening:
            return {"Annullamento", "Riepilogo dell'annullamento dell'apertura dell'esercizio ",
                    "riepilogo dell'annullamento dell'apertura", "dopo l'annullamento dell'apertura",
                    "durante l'annullamento dell'apertura"};
        case Operation::CompanyRestore:
            return {"Ripristino", "Riepilogo del ripristino di un'azienda dalla copia di sicurezza, esercizio ",
                    "riepilogo del ripristino dell'azienda", "dopo il ripristino dell'azienda",
                    "durante il ripristino dell'azienda"};
        case Operation::DataFolderRestore:
            return {"RipristinoDati",
                    "Riepilogo del ripristino della cartella dati dalla copia di sicurezza, esercizio ",
                    "riepilogo del ripristino della cartella dati", "dopo il ripristino della cartella dati",
                    "durante il ripristino della cartella dati"};
        case Operation::Opening:
            break;
    }
    return {"Riapertura", "Riepilogo della riapertura dell'esercizio ", "riepilogo della riapertura",
            "dopo la riapertura", "durante la riapertura"};
}

std::string reportBaseName(Operation operation, int openingYear, const DateTime& end) {
    char time[16];
    // Each field is taken modulo 100 so that at most two digits go into each slot of the buffer.
    // For example, 9:05:07 gives "090507".
    std::snprintf(time, sizeof time, "%02d%02d%02d", end.hour % 100, end.minute % 100, end.second % 100);
    // The result has no extension: "riepilogo_Riporto_" + year + "_" + ddmmyyyy + "_" + hhmmss.
    // The caller adds ".html" or "_n.html".
    return std::string(Prefix) + std::string(wordsOf(operation).fileWord) + "_" + std::to_string(openingYear) + "_" +
           end.ddmmyyyy() + "_" + time;
}

std::optional<ReportName> readReportName(std::string_view fileName) {
    if (!fileName.starts_with(Prefix) || !fileName.ends_with(Extension)) return std::nullopt;
    // What lies between the prefix and ".html": the word, the year, the time and an optional
    // number.
    std::string_view rest = fileName.substr(Prefix.size(), fileName.size() - Prefix.size() - Extension.size());
    for (const Operation operation : Operations) {
        const std::string word = std::string(wordsOf(operation).fileWord) + "_";
        if (!rest.starts_with(word)) continue;
        rest.remove_prefix(word.size());
        // The opening year, then ddmmyyyy_hhmmss, then the name's number when there is one.
        if (!digits(rest, 4) || rest.size() < 20 || rest[4] != '_' || !digits(rest.substr(5), 8) || rest[13] != '_' ||
            !digits(rest.substr(14), 6)) {
            return std::nullopt;
        }
        // The fixed part "YYYY_ddmmyyyy_hhmmss" is 20 characters. The day sits at offsets 5 to 12
        // and the time at offsets 14 to 19.
        const std::string_view day = rest.substr(5, 8);
        // A name with no "_n" after the time is the first of its second, so it counts as number 1.
        std::string number = "1";
        if (rest.size() > 20) {
            // After the time there must be "_" and then only digits, at least one. A name ending
            // in "_" or in "_2a" is rejected.
            if (rest[20] != '_' || rest.size() == 21 || !digits(rest.substr(21), rest.size() - 21)) return std::nullopt;
            number = std::string(rest.substr(21));
        }
        // Numbers of different lengths still sort by value.
        std::string order = std::string(day.substr(4, 4)) + std::string(day.substr(2, 2)) +
                            std::string(day.substr(0, 2)) + std::string(rest.substr(14, 6)) +
                            std::string(10 - std::min<std::size_t>(number.size(), 10), '0') + number;
        // The order is yyyymmdd + hhmmss + the number padded with zeros to ten digits. For
        // example, time 143000 with "_2" ends in "1430000000000002". A number longer than ten
        // digits gets no padding.
        return ReportName{operation, std::move(order)};
    }
    // No recognised operation word follows the prefix.
    return std::nullopt;
}

}  // namespace riapri::report
