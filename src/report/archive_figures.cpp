#include "report/archive_figures.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/sqlite/statement.h"
#include "purge/counter_reset.h"
#include "purge/purge_steps.h"
#include "report/archive_reader.h"

namespace riapri::report {

namespace {

// A text between `mark`s, the mark doubled inside: "..." an identifier, '...' a literal.
std::string enclosed(const std::string& text, char mark) {
    std::string result(1, mark);
    for (const char c : text) {
        if (c == mark) result += mark;
        result += c;
    }
    return result + mark;
}
std::string quoted(const std::string& name) { return enclosed(name, '"'); }
std::string sqlText(const std::string& text) { return enclosed(text, '\''); }

// Every article's stock in depots 1 and 2 by the run's rules.
constexpr const char* ArticleStock =
    "WITH m AS (SELECT fold(CodArt) AS k, Dep AS d, SUM(Qta) AS q FROM MOV_MAG "
    "           WHERE Dep IN ('01', '02') GROUP BY fold(CodArt), Dep), "
    "s AS (SELECT coalesce((SELECT q FROM m WHERE m.k = fold(trim(a.CodArt)) AND m.d = '01'), 0) AS g1, "
    "             coalesce((SELECT q FROM m WHERE m.k = fold(trim(a.CodArt)) AND m.d = '02'), 0) AS g2 "
    "      FROM ANAG_ART a) ";

long long rows(ArchiveReader& archive, const std::string& table, const std::string& where = "") {
    return archive.count("SELECT count(*) FROM " + quoted(table) + (where.empty() ? "" : " WHERE " + where));
}

// The reasons' document tables that the purge empties: active reasons, named, not kept.
std::vector<std::string> purgedDocumentTables(ArchiveReader& archive) {
    std::vector<std::string> tables;
    if (!archive.hasTable("CAUSALI")) return tables;
    sqlite::Statement reasons(archive.database(),
                              "SELECT Nome_Tabella_Archiviazione_dati_documento FROM CAUSALI "
                              "WHERE Attivazione_causale <> 0 ORDER BY rowid");
    std::set<std::string> seen;
    while (reasons.step()) {
        if (reasons.isNull(0)) continue;
        const std::string name = reasons.getText(0);
        if (std::find(purge::KeptDocuments.begin(), purge::KeptDocuments.end(), name) != purge::KeptDocuments.end())
            continue;
        for (const std::string prefix : {"T_", "C_"}) {
            const std::string table = prefix + std::string(purge::documentName(name));
            if (archive.hasTable(table) && seen.insert(table).second) tables.push_back(table);
        }
    }
    return tables;
}

std::string lastDayBefore(int closingYear) { return sqlText(std::to_string(closingYear) + "-12-31"); }

}  // namespace

std::string plainQuantity(double value, int decimals, char decimalMark) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    if (result.find('.') != std::string::npos) {
        result.erase(result.find_last_not_of('0') + 1);
        if (result.back() == '.') result.pop_back();
    }
    if (result == "-0") result = "0";
    for (char& c : result) {
        if (c == '.') c = decimalMark;
    }
    return result;
}

CarryFigures carryFigures(ArchiveReader& closing) {
    CarryFigures figures;
    if (!closing.hasTable("ANAG_ART") || !closing.hasTable("MOV_MAG")) return figures;
    sqlite::Statement sums(closing.database(),
                           std::string(ArticleStock) + "SELECT total(g1 <> 0 OR g2 <> 0), total(g1), total(g2) FROM s");
    if (sums.step()) {
        figures.articlesCarried = static_cast<long long>(sums.getDouble(0));
        figures.total = {sums.getDouble(1), sums.getDouble(2)};
    }
    return figures;
}

CarriedDepots storedStock(ArchiveReader& archive) {
    if (!archive.hasTable("ANAG_ART")) return {};
    sqlite::Statement sums(archive.database(), "SELECT total(Giacenza1), total(Giacenza2) FROM ANAG_ART");
    sums.step();
    return {sums.getDouble(0), sums.getDouble(1)};
}

CarriedDepots openingMovements(ArchiveReader& archive) {
    if (!archive.hasTable("MOV_MAG")) return {};
    sqlite::Statement sums(archive.database(),
                           "SELECT total(CASE WHEN Dep = '01' THEN Qta END), total(CASE WHEN Dep = '02' THEN Qta END) "
                           "FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'");
    sums.step();
    return {sums.getDouble(0), sums.getDouble(1)};
}

long long openingMovementRows(ArchiveReader& archive) {
    if (!archive.hasTable("MOV_MAG")) return 0;
    return rows(archive, "MOV_MAG", "TipoMov = 'RIAPERTURA'");
}

long long articlesWithOpeningMovements(ArchiveReader& archive) {
    if (!archive.hasTable("MOV_MAG")) return 0;
    return archive.count("SELECT count(DISTINCT fold(trim(CodArt))) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'");
}

std::vector<TableRows> purgeableRows(ArchiveReader& archive, int closingYear) {
    std::vector<TableRows> result;
    for (const std::string table : {"MOV_MAG", "MOV_PROVV", "MOV_TRASP"}) {
        if (archive.hasTable(table)) result.push_back({table, rows(archive, table)});
    }
    for (const std::string& table : purgedDocumentTables(archive)) result.push_back({table, rows(archive, table)});
    if (archive.hasTable("SCADENZIARIO")) {
        result.push_back({"SCADENZIARIO", rows(archive, "SCADENZIARIO", "scadenza < " + lastDayBefore(closingYear))});
    }
    return result;
}

std::vector<TableRows> tableRows(ArchiveReader& archive, const std::vector<TableRows>& tables) {
    std::vector<TableRows> result;
    for (const TableRows& table : tables) {
        result.push_back({table.table, archive.hasTable(table.table) ? rows(archive, table.table) : 0});
    }
    return result;
}

std::vector<Counter> yearlyCounters(ArchiveReader& archive) {
    std::vector<Counter> counters;
    if (!archive.hasTable("CONTATORI")) return counters;
    for (const std::string& column : riapri::yearlyCounters()) {
        if (!archive.hasColumn("CONTATORI", column)) continue;
        counters.push_back(
            {column, archive.count("SELECT " + quoted(column) + " FROM CONTATORI ORDER BY rowid LIMIT 1")});
    }
    return counters;
}

std::vector<Warning> closingArchiveWarnings(ArchiveReader& closing, int closingYear) {
    std::vector<Warning> warnings;
    const auto add = [&warnings](const char* kind, long long count, const std::string& text) {
        if (count > 0) warnings.push_back({kind, count, text});
    };
    const std::string opening = std::to_string(closingYear + 1);
    if (closing.hasTable("MOV_MAG")) {
        add("bad_depot", rows(closing, "MOV_MAG", "Dep IS NULL OR Dep NOT IN ('01', '02', '03', '04', '05')"),
            "movimenti di magazzino con un codice deposito diverso da 01...05: esclusi dai totali");
        if (closing.hasTable("ANAG_ART")) {
            add("no_article",
                rows(closing, "MOV_MAG",
                     "CodArt IS NULL OR fold(CodArt) NOT IN (SELECT fold(trim(CodArt)) FROM ANAG_ART "
                     "WHERE CodArt IS NOT NULL)"),
                "movimenti di magazzino di codici senza articolo in anagrafica: la loro giacenza non viene riportata");
            add("negative_stock",
                closing.count(std::string(ArticleStock) + "SELECT count(*) FROM s WHERE g1 < 0 OR g2 < 0"),
                "articoli con giacenza negativa nel deposito 1 o 2, riportata come tale");
        }
        add("not_finite",
            rows(closing, "MOV_MAG", "typeof(Qta) NOT IN ('integer', 'real', 'null') OR Qta IN (9e999, -9e999)"),
            "movimenti di magazzino con una quantità che non è un numero finito");
    }
    long long openingYearRows = 0;
    for (const std::string table : {"MOV_MAG", "MOV_PROVV", "MOV_TRASP"}) {
        if (closing.hasTable(table) && closing.hasColumn(table, "DataMov")) {
            openingYearRows += rows(closing, table, "DataMov >= " + sqlText(opening + "-01-01"));
        }
    }
    for (const std::string& table : purgedDocumentTables(closing)) {
        if (closing.hasColumn(table, "DataDoc"))
            openingYearRows += rows(closing, table, "DataDoc >= " + sqlText(opening + "-01-01"));
    }
    add("opening_year_rows", openingYearRows,
        "movimenti o documenti già datati " + opening + " che la pulizia del nuovo archivio cancellerebbe");
    return warnings;
}

}  // namespace riapri::report
