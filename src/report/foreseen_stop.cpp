/*
 * Predicts the first reason a run would stop on a company by checking the closing-year archive in
 * the run's order: the stock step, then the purge, then the opening movements. Each check asks
 * `missing` for the tables and columns its step reads and words the first absent one with that
 * step's consequence. Row counts and the problems closingFigures already found add further stops.
 * Empty from every check means no stop is foreseen.
 */
#include "report/foreseen_stop.h"

#include <initializer_list>
#include <string_view>

#include "purge/counter_reset.h"
#include "report/archive_figures.h"
#include "report/archive_reader.h"
#include "stock/opening_movement_row.h"

namespace riapri::report {

namespace {

// Each reason ends with one of these, naming the step that would not go through.
constexpr std::string_view StockStep = "il ripristino del magazzino si fermerebbe";
constexpr std::string_view PurgeStep = "la pulizia del nuovo archivio non riuscirebbe";
constexpr std::string_view OpeningStep = "i movimenti di apertura non si scriverebbero";

// The first of `columns` that `table` lacks, as the reason the step stops; empty when it has them
// all. A missing table is told as such.
template <class Columns>
std::string missing(ArchiveReader& archive, std::string_view table, const Columns& columns, std::string_view step) {
    // A missing table is told before any column, and columns are tried in the order given, so only
    // the first gap is reported.
    if (!archive.hasTable(table)) return "la tabella " + std::string(table) + " manca: " + std::string(step);
    for (const auto& column : columns) {
        if (!archive.hasColumn(table, column)) {
            return "la colonna " + std::string(column) + " di " + std::string(table) + " manca: " + std::string(step);
        }
    }
    return {};
}

// A braced list cannot deduce the template's `Columns`, so this overload takes the literal lists
// and forwards them; other sequences (the counter names, the opening movement columns) reach the
// template directly.
std::string missing(ArchiveReader& archive, std::string_view table, std::initializer_list<std::string_view> columns,
                    std::string_view step) {
    return missing<std::initializer_list<std::string_view>>(archive, table, columns, step);
}

std::string stockStepStop(ArchiveReader& closing, const ClosingFigures& figures) {
    std::string why =
        missing(closing, "ANAG_ART",
                {"CodArt", "DescrArt", "Giacenza1", "giacenza2", "giacenza3", "giacenza4", "giacenza5"}, StockStep);
    if (!why.empty()) return why;
    // The movements are summed only for an article table that holds rows.
    if (closing.count("SELECT count(*) FROM ANAG_ART") == 0) return {};
    why = missing(closing, "MOV_MAG", {"CodArt", "Dep", "Qta"}, StockStep);
    if (!why.empty()) return why;
    if (!figures.sameKeyArticles.empty()) return figures.sameKeyArticles + ": " + std::string(StockStep);
    if (!figures.unsummableArticle.empty()) {
        return "i movimenti dell'articolo " + figures.unsummableArticle +
               " non danno una giacenza finita: " + std::string(StockStep);
    }
    return {};
}

std::string purgeStop(ArchiveReader& archive) {
    // The texts of the two tables without which nothing of the purge is done.
    if (!archive.hasTable("CAUSALI")) return "la tabella CAUSALI manca: la pulizia dei documenti non riuscirebbe";
    std::string why =
        missing(archive, "CAUSALI",
                {"Tipo_Causale", "Nome_Tabella_Archiviazione_dati_documento", "Attivazione_causale"}, PurgeStep);
    if (!why.empty()) return why;
    // SCADENZIARIO is optional: its column is checked only when the table exists.
    if (archive.hasTable("SCADENZIARIO")) {
        why = missing(archive, "SCADENZIARIO", {"scadenza"}, PurgeStep);
        if (!why.empty()) return why;
    }
    if (!archive.hasTable("CONTATORI")) {
        return "la tabella CONTATORI manca: l'azzeramento dei progressivi non riuscirebbe";
    }
    why = missing(archive, "CONTATORI", riapri::yearlyCounters(), PurgeStep);
    if (!why.empty()) return why;
    // Besides its columns, CONTATORI must hold at least one row.
    if (archive.count("SELECT count(*) FROM CONTATORI") == 0) {
        return "la tabella CONTATORI non ha righe: " + std::string(PurgeStep);
    }
    return {};
}

std::string openingStop(ArchiveReader& archive, const ClosingFigures& figures) {
    // Checking TipoMov also reports a missing MOV_MAG table, whatever the number of articles
    // carried.
    std::string why = missing(archive, "MOV_MAG", {"TipoMov"}, OpeningStep);
    if (!why.empty()) return why;
    why = missing(archive, "ANAG_ART",
                  {"CodArt", "Giacenza1", "Giacenza2", "CodIva", "CostoStandard", "CostoMedio", "CostoUltimo"},
                  OpeningStep);
    if (!why.empty()) return why;
    // The movement table's columns matter only when there is a movement to write.
    if (figures.carry.articlesCarried == 0) return {};
    return missing(archive, "MOV_MAG", stock::OpeningMovementColumns, OpeningStep);
}

}  // namespace

std::string foreseenStop(ArchiveReader& closing, const ClosingFigures& figures) {
    std::string why = stockStepStop(closing, figures);
    // A later check runs only while no reason has been found, so the first stop in step order
    // wins.
    if (why.empty()) why = purgeStop(closing);
    if (why.empty()) why = openingStop(closing, figures);
    return why;
}

}  // namespace riapri::report
