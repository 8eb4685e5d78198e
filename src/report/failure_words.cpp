/*
 * Turns failures into Italian office wording for the report. stepInWords maps a step's leading
 * name to what that step does in the closing or opening year. causeInWords parses the operator's
 * message "Error <number> (<description>) in procedure ..." and hands the number and description
 * to errorInWords. readFailureInWords gives the suite's Error to errorInWords by its number, and
 * any other exception's text to engineMessageInWords. Whatever cannot be parsed or matched comes
 * back as given, or with its raw number and description.
 */
#include "report/failure_words.h"

#include <cstdlib>
#include <string_view>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::report {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The name between `before` and `after` in `text`, or empty when it holds none.
std::string between(std::string_view text, std::string_view before, std::string_view after) {
    // Only the first `before` counts, and `after` is searched from its end: "x (no column Qta) y"
    // with "(no column " and ")" gives "Qta". A missing marker on either side gives empty, which
    // the callers turn into a wording that names nothing.
    const auto start = text.find(before);
    if (start == std::string_view::npos) return {};
    const auto from = start + before.size();
    const auto end = text.find(after, from);
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(from, end - from));
}

// The engine's own message (SQLite's, where the report reads the archives itself).
std::string engineMessageInWords(std::string_view message) {
    // The offsets are the prefix lengths (16 and 15 characters), so the rest of the message is the
    // missing name exactly as the engine gave it.
    if (startsWith(message, "no such column: ")) {
        return "nell'archivio manca la colonna " + std::string(message.substr(16));
    }
    if (startsWith(message, "no such table: ")) {
        return "nell'archivio manca la tabella " + std::string(message.substr(15));
    }
    // A lock is tested before damage, so a message holding both words is told as a lock.
    if (message.find("locked") != std::string_view::npos || message.find("busy") != std::string_view::npos) {
        return "l'archivio è bloccato da un altro programma";
    }
    if (message.find("not a database") != std::string_view::npos ||
        message.find("malformed") != std::string_view::npos) {
        return "l'archivio non è leggibile come database (file danneggiato o di altro tipo)";
    }
    if (message.find("unable to open") != std::string_view::npos) return "l'archivio non si può aprire";
    // An engine message matching no case keeps its own text, in brackets.
    return "errore di lettura dell'archivio (" + std::string(message) + ")";
}

// An error of the suite's numbers, by its number and description.
std::string errorInWords(long number, std::string_view description) {
    switch (number) {
        case errc::MissingParameter: {
            const std::string column = between(description, "(no column ", ")");
            return column.empty() ? "nell'archivio manca una colonna che il passo legge"
                                  : "nell'archivio manca la colonna " + column;
        }
        case errc::TableNotFound: {
            const std::string table = between(description, "input table or query '", "'");
            return table.empty() ? "nell'archivio manca una tabella che il passo legge"
                                 : "nell'archivio manca la tabella " + table;
        }
        case errc::LoginFailed:
            return "accesso all'archivio rifiutato: utente o password non validi (la password è l'impostazione "
                   "RIAPRI_DB_PASSWORD)";
        case errc::Locked:
            return "l'archivio è bloccato da un altro utente";
        case errc::CouldNotFindFile:
        case errc::FileNotFound:
            return "file non trovato";
        case errc::PathNotFound:
            return "percorso non trovato";
        case errc::UnrecognizedFormat:
            return "il file non è un archivio riconosciuto (danneggiato o di altro tipo)";
        case errc::PermissionDenied:
            return "permesso negato";
        case errc::DiskFull:
            return "disco pieno";
        case errc::Overflow:
            return "una quantità non è un numero finito";
        case errc::TypeMismatch:
            return "un valore non è del tipo atteso (un testo dove serve un numero)";
        case errc::InvalidUseOfNull:
            return "un valore obbligatorio è vuoto";
        case errc::NoCurrentRecord:
            return "una riga attesa non c'è, o l'elenco è cambiato durante il lavoro";
        case errc::ConstraintViolation:
            return "un valore duplicato non è ammesso da un indice dell'archivio";
        case errc::ItemNotFound:
            return "nell'archivio manca una colonna che il passo legge";
        default:
            break;
    }
    // Numbers outside the cases are shown raw with their description, as "errore 42:
    // <description>".
    return "errore " + std::to_string(number) + ": " + std::string(description);
}

}  // namespace

std::string stepInWords(const std::string& step, const FiscalYears& years) {
    const std::string closing = std::to_string(years.closing);
    const std::string opening = std::to_string(years.opening());
    // The name is the text up to the first space, or the whole step when there is none:
    // "RIPRISTINA_MAGAZZINO (2023)" gives RIPRISTINA_MAGAZZINO, while the full step stays in
    // brackets in the wording.
    const std::string name = step.substr(0, step.find(' '));
    // Only the stock recount names the closing year; the other known steps name the opening year.
    if (name == "RIPRISTINA_MAGAZZINO") return "il ricalcolo delle giacenze " + closing + " (" + step + ")";
    if (name == "INIZIALIZZAZIONE_FILE") return "la pulizia del nuovo archivio " + opening + " (" + step + ")";
    if (name == "CREAZIONE_MOVIMENTI_MAGAZZINO") {
        return "la scrittura dei movimenti di apertura " + opening + " (" + step + ")";
    }
    if (name == "CREO_NUOVO_ANNO") return "la creazione dell'archivio " + opening + " (" + step + ")";
    if (name == "CONTROLLO_APERTURE") return "la verifica dell'archivio " + opening + " (" + step + ")";
    if (name == "RIPORTO_GIACENZE") return "il nuovo riporto delle giacenze nel " + opening + " (" + step + ")";
    if (name == "ANNULLA_APERTURA") return "lo spostamento dell'archivio " + opening + " (" + step + ")";
    if (name == "cmd_Click") return "la riapertura (" + step + ")";
    return step;
}

std::string causeInWords(const std::string& shownMessage) {
    constexpr std::string_view Start = "Error ";
    constexpr std::string_view End = ") in procedure ";
    const auto open = shownMessage.find(" (");
    const auto close = shownMessage.rfind(End);
    // A message not starting with "Error ", or lacking " (" before the last ") in procedure ", is
    // returned unchanged.
    if (!startsWith(shownMessage, Start) || open == std::string::npos || close == std::string::npos || close < open) {
        return shownMessage;
    }
    // With "Error 42 (x) in procedure P", open is 8, so number is "42", and the description runs
    // from 10 up to the last ") in procedure ", giving "x".
    const std::string number = shownMessage.substr(Start.size(), open - Start.size());
    char* end = nullptr;
    const long value = std::strtol(number.c_str(), &end, 10);
    // strtol must consume the whole text; an empty number or one with trailing characters keeps
    // the message as shown.
    if (number.empty() || *end != '\0') return shownMessage;
    return errorInWords(value, std::string_view(shownMessage).substr(open + 2, close - open - 2));
}

std::string readFailureInWords(const std::exception& failure) {
    // Only the suite's own Error carries a number; every other exception is read as an engine
    // message by its what() text.
    if (const auto* error = dynamic_cast<const Error*>(&failure)) {
        return errorInWords(error->number(), error->description());
    }
    return engineMessageInWords(failure.what());
}

}  // namespace riapri::report
