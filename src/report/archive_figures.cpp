/*
 * Computes, from an archive read through SQLite statements, the figures a report shows about a
 * reopening. These are the rows the purge of the opening-year archive would delete, the yearly
 * counters, the opening day's stock movements, and the closing year's stock per article with
 * warnings about rows the carry cannot use. The purge's own lists (kept reasons, documentName,
 * yearlyCounters) are reused, so the figures name the tables the purge empties. Each function
 * first checks its tables and columns and returns empty figures when they are absent.
 * closingFigures reads the movements once through readMovements, summing per stored code and then
 * per article key, and matches those sums against ANAG_ART.
 */
#include "report/archive_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/sqlite/statement.h"
#include "platform/text/italian_number.h"
#include "platform/text/text_map.h"
#include "platform/text/text_table.h"
#include "platform/text/vb_text.h"
#include "purge/counter_reset.h"
#include "purge/purge_steps.h"
#include "report/archive_reader.h"
#include "run/opening_columns.h"
#include "stock/article_key.h"

namespace riapri::report {

namespace {

// A text between `mark`s, the mark doubled inside: "..." an identifier, '...' a literal.
std::string enclosed(const std::string& text, char mark) {
    std::string result(1, mark);
    for (const char c : text) {
        // Each mark inside is doubled, so sqlText("L'Aquila") gives 'L''Aquila' and the text
        // cannot close the literal early.
        if (c == mark) result += mark;
        result += c;
    }
    return result + mark;
}
std::string quoted(const std::string& name) { return enclosed(name, '"'); }
std::string sqlText(const std::string& text) { return enclosed(text, '\''); }

// A movement's depot, 1 to 5, as the engine compares `Dep` with the codes "01" to "05", as the
// run's own sums do; 0 for any other code or none.
constexpr const char* DepotOf =
    "CASE WHEN Dep = '01' THEN 1 WHEN Dep = '02' THEN 2 WHEN Dep = '03' THEN 3 WHEN Dep = '04' THEN 4 "
    "WHEN Dep = '05' THEN 5 ELSE 0 END";

using text::ByText;
using text::entry;
using text::TextSet;

// The quantities of the movements of one code in depots 1 to 5, and how many movements it has.
struct CodeSums {
    // Index 0 is depot 1 and index 4 is depot 5; movements of any other depot count in rows but
    // are never summed.
    std::array<double, 5> depots{};
    long long rows = 0;
    long long inDepots = 0;  // the rows of depots 1 to 5
};

// Only depots 1 and 2 are carried, so quantities of depots 0 and 3 to 5 are dropped here.
void add(CarriedDepots& sums, int depot, double quantity) {
    if (depot == 1) sums.depot1 += quantity;
    if (depot == 2) sums.depot2 += quantity;
}

// Depot 0, which DepotOf gives for any unknown code, adds nothing.
void add(CodeSums& sums, int depot, double quantity) {
    if (depot >= 1 && depot <= 5) sums.depots[static_cast<std::size_t>(depot - 1)] += quantity;
}

// What is wrong with two articles whose codes the run matches together, and that have movements.
std::string sameKeyFault(const std::string& first, const std::string& second) {
    // Codes that are equal once trimmed differ only by blanks at their ends, e.g. "AB" and "AB ",
    // and get the duplicate-code text. Otherwise they differ in letter case, and the blank clause
    // is added when stock::blankEdges tells them apart.
    if (text::Trim(first) == text::Trim(second)) {
        return "l'anagrafica articoli ha lo stesso codice due volte (\"" + first + "\" e \"" + second +
               "\"), con movimenti di quel codice";
    }
    return "gli articoli \"" + first + "\" e \"" + second + "\" hanno lo stesso codice salvo maiuscole e minuscole" +
           (stock::blankEdges(first) == stock::blankEdges(second) ? "" : " e spazi iniziali o finali") +
           ", con movimenti di quel codice";
}

// An article code as the run matches it to movements' codes.
std::string articleCode(std::string_view code) { return stock::articleKey(text::Trim(code)); }

// An empty condition counts the whole table; the table name goes in quoted, the condition as
// given.
long long rows(ArchiveReader& archive, const std::string& table, const std::string& where = "") {
    return archive.count("SELECT count(*) FROM " + quoted(table) + (where.empty() ? "" : " WHERE " + where));
}

// For 2023 this gives '2023-12-31'. It is used with < like the purge's own statement, so entries
// due on that day are not counted.
std::string lastDayBefore(int closingYear) { return sqlText(std::to_string(closingYear) + "-12-31"); }

}  // namespace

// Follows purgeDocuments' choice of tables: active reasons, null names skipped, kept reasons
// compared exactly, names trimmed by documentName. It also keeps only existing tables, each listed
// once in the order of the reasons' rows, so reasons 'FATTURE' and 'FATTURE;' give T_FATTURE and
// C_FATTURE once.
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

std::string plainQuantity(double value, int decimals, char decimalMark) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    // Trailing zeros are cut only when a decimal point was printed, so with 0 decimals 100 stays
    // 100. With 3 decimals and ',', 2.5 prints 2.500, becomes 2.5 and then 2,5; 1.0 with 2
    // decimals becomes 1.00, then 1. and then 1.
    if (result.find('.') != std::string::npos) {
        result.erase(result.find_last_not_of('0') + 1);
        if (result.back() == '.') result.pop_back();
    }
    // A small negative value rounds to -0.00, which the trimming leaves as -0; it is shown as 0.
    if (result == "-0") result = "0";
    for (char& c : result) {
        if (c == '.') c = decimalMark;
    }
    return result;
}

CarriedDepots storedStock(ArchiveReader& archive) {
    // A missing table gives zero stock. SQLite's total() gives 0.0 rather than NULL over no rows,
    // so the single step yields numbers.
    if (!archive.hasTable("ANAG_ART")) return {};
    sqlite::Statement sums(archive.database(), "SELECT total(Giacenza1), total(Giacenza2) FROM ANAG_ART");
    sums.step();
    return {sums.getDouble(0), sums.getDouble(1)};
}

bool programRecordKept(ArchiveReader& opening, int openingYear) {
    return opening.hasTable("RIAPRI_CONTATORE") &&
           opening.count("SELECT count(*) FROM RIAPRI_CONTATORE WHERE Anno = " + std::to_string(openingYear)) > 0;
}

// The movement's number is compared as it is stored (`+` drops the column's numeric affinity), so
// that the record's index on its numbers serves each lookup: otherwise every movement of the year
// would be compared with every recorded one.
std::string programMovementCondition(bool recordKept, int openingYear) {
    // The condition refers to MOV_MAG as m, so each caller must use that alias. Without a record
    // for the year, the columns condition alone decides. With one, each movement must also match a
    // recorded row on number, depot, quantity and code.
    const std::string columns = openingColumnsCondition(storedFirstDay(openingYear));
    if (!recordKept) return columns;
    return columns + " AND EXISTS (SELECT 1 FROM RIAPRI_MOVIMENTI r WHERE r.Anno = " + std::to_string(openingYear) +
           " AND r.Progr_Mov_Mag = +m.Progr_Mov_Mag AND m.Dep = r.Dep AND m.Qta = r.Qta AND m.CodArt = r.CodArt)";
}

std::vector<std::string> officeFirstDayRows(ArchiveReader& archive, int openingYear) {
    std::vector<std::string> rows;
    if (!archive.hasTable("MOV_MAG")) return rows;
    // Selects the movements dated on the opening year's first day that the condition does not
    // select, ordered by code, depot and insertion.
    sqlite::Statement office(archive.database(),
                             "SELECT CodArt, Dep, Qta FROM MOV_MAG m WHERE DataMov = " + storedFirstDay(openingYear) +
                                 " AND NOT (" +
                                 programMovementCondition(programRecordKept(archive, openingYear), openingYear) +
                                 ") ORDER BY CodArt, Dep, rowid");
    while (office.step()) {
        // Each becomes a line such as "A1, deposito 01: " followed by the quantity in Italian
        // form. A null quantity shows as "-", and a null code or depot is left empty.
        rows.push_back((office.isNull(0) ? std::string() : office.getText(0)) + ", deposito " +
                       (office.isNull(1) ? std::string() : office.getText(1)) + ": " +
                       (office.isNull(2) ? std::string("-") : text::italianQuantity(office.getDouble(2), 6)));
    }
    return rows;
}

OpeningMovements openingMovements(ArchiveReader& archive, int openingYear) {
    OpeningMovements figures;
    if (!archive.hasTable("MOV_MAG")) return figures;
    // Depots come from DepotOf, so the totals keep only depots 1 and 2. Every selected row is
    // counted, including those with a null quantity or code.
    sqlite::Statement movements(archive.database(),
                                std::string("SELECT CodArt, ") + DepotOf + ", Qta FROM MOV_MAG m WHERE " +
                                    programMovementCondition(programRecordKept(archive, openingYear), openingYear));
    TextSet codes;
    while (movements.step()) {
        ++figures.rows;
        if (!movements.isNull(2)) add(figures.total, static_cast<int>(movements.getInt(1)), movements.getDouble(2));
        if (movements.isNull(0)) continue;
        const std::string_view code = movements.textView(0);
        if (codes.find(code) == codes.end()) codes.emplace(code);
    }
    // Distinct stored codes are mapped to article keys and counted again, so codes the run matches
    // together count as one article.
    std::set<std::string> articles;
    for (const std::string& code : codes) articles.insert(articleCode(code));
    figures.articles = static_cast<long long>(articles.size());
    return figures;
}

// Lists, for each existing table the purge would touch, the rows it would delete, in the purge's
// order: whole movement tables, whole document tables, then due dates before the closing year's
// last day.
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

// Counts the named tables again, keeping their order, and gives 0 for a table no longer present.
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
    // This overload hides riapri::yearlyCounters inside the report namespace, so the list is
    // reached by its full name. Columns the archive lacks are skipped, and each value comes from
    // the first row by rowid.
    for (const std::string& column : riapri::yearlyCounters()) {
        if (!archive.hasColumn("CONTATORI", column)) continue;
        counters.push_back(
            {column, archive.count("SELECT " + quoted(column) + " FROM CONTATORI ORDER BY rowid LIMIT 1")});
    }
    return counters;
}

namespace {

// What one read of a closing-year archive's movements gives: their sums per article as the run
// matches codes, and the rows to warn about.
struct MovementPass {
    ByText<CodeSums> byArticle;
    // Rows without a code: they count as orphans and add to no article.
    long long uncoded = 0;
    // Rows whose Dep is none of 01 to 05, which DepotOf turns into 0.
    long long badDepot = 0;
    long long notFinite = 0;
    // Rows dated on or after the opening year's first day.
    long long openingYearRows = 0;
};

MovementPass readMovements(ArchiveReader& closing, const std::string& openingYearStart) {
    MovementPass pass;
    // Without a DataMov column the literal 0 is selected, so no row counts as dated in the opening
    // year. Otherwise the comparison gives 1 or 0 per row, summed below.
    const std::string dated = closing.hasColumn("MOV_MAG", "DataMov") ? "DataMov >= " + openingYearStart : "0";
    sqlite::Statement movements(closing.database(),
                                std::string("SELECT CodArt, ") + DepotOf + ", Qta, " + dated + " FROM MOV_MAG");
    // Summed per code as stored first: the article key is made once per code, not once per row.
    text::TextTable<CodeSums> byCode;
    while (movements.step()) {
        const int depot = static_cast<int>(movements.getInt(1));
        // Such a row still counts in its code's rows, but not in inDepots, and its quantity is
        // summed nowhere.
        if (depot == 0) ++pass.badDepot;
        // A quantity that is no finite number: stored as text or bytes, or an infinite real (the
        // engine keeps no NaN). Told from the stored kind here rather than by the query, which
        // would ask for it with a function and a list on every row.
        const sqlite::Statement::Type stored = movements.columnType(2);
        using Type = sqlite::Statement::Type;
        if ((stored != Type::Integer && stored != Type::Real && stored != Type::Null) ||
            (stored == Type::Real && !std::isfinite(movements.getDouble(2)))) {
            ++pass.notFinite;
        }
        pass.openingYearRows += movements.getInt(3);
        // A row without a code has already been counted above for depot, quantity and date before
        // it is set aside here.
        if (movements.isNull(0)) {
            ++pass.uncoded;
            continue;
        }
        CodeSums& sums = byCode.entry(movements.textView(0));
        ++sums.rows;
        if (depot != 0) ++sums.inDepots;
        if (!movements.isNull(2)) add(sums, depot, movements.getDouble(2));
    }
    // Codes the archive keeps apart but the run matches together are added up.
    for (const auto& [code, sums] : byCode.entries()) {
        // Two stored codes with the same article key end in one entry holding both codes' five
        // depot sums, rows and inDepots.
        CodeSums& article = entry(pass.byArticle, articleCode(code));
        for (std::size_t depot = 0; depot < sums.depots.size(); ++depot) article.depots[depot] += sums.depots[depot];
        article.rows += sums.rows;
        article.inDepots += sums.inDepots;
    }
    return pass;
}

}  // namespace

ClosingFigures closingFigures(ArchiveReader& closing, int closingYear) {
    ClosingFigures figures;
    std::vector<Warning>& warnings = figures.warnings;
    // The text agrees with the count: "1 articolo ...", "2 articoli ...".
    const auto warn = [&warnings](const char* kind, long long count, const std::string& one, const std::string& many) {
        if (count > 0) warnings.push_back({kind, count, count == 1 ? one : many});
    };
    // For closing year 2023 this is '2024-01-01', the first day of the opening year.
    const std::string openingYearStart = sqlText(std::to_string(closingYear + 1) + "-01-01");
    // Movements without the columns the run sums are no movements the run could carry.
    const bool hasMovements = closing.hasTable("MOV_MAG") && closing.hasColumn("MOV_MAG", "CodArt") &&
                              closing.hasColumn("MOV_MAG", "Dep") && closing.hasColumn("MOV_MAG", "Qta");
    const bool hasArticles = closing.hasTable("ANAG_ART");
    // Without those columns the pass stays empty: no movement warnings and no carried stock.
    const MovementPass pass = hasMovements ? readMovements(closing, openingYearStart) : MovementPass{};
    const ByText<CodeSums>& byArticle = pass.byArticle;
    long long openingYearRows = pass.openingYearRows;

    warn("bad_depot", pass.badDepot,
         "movimento di magazzino con un codice deposito diverso da 01...05: escluso dai totali",
         "movimenti di magazzino con un codice deposito diverso da 01...05: esclusi dai totali");
    if (hasArticles) {
        long long negative = 0;
        // Each article's code by its key, in the order the run takes the articles.
        ByText<std::string> articleCodes;
        sqlite::Statement articles(closing.database(), "SELECT CodArt FROM ANAG_ART ORDER BY CodArt");
        while (articles.step()) {
            if (articles.isNull(0)) continue;
            const std::string code = articleCode(articles.textView(0));
            const auto found = byArticle.find(code);
            // The first article read for a key (in CodArt order) keeps it. A later one with the
            // same key is neither summed again nor counted.
            const auto [first, fresh] = articleCodes.try_emplace(code, articles.getText(0));
            if (!fresh) {
                // Only the first such pair is reported, and only when the key has movements in
                // depots 1 to 5.
                if (found != byArticle.end() && found->second.inDepots > 0 && figures.sameKeyArticles.empty()) {
                    figures.sameKeyArticles = sameKeyFault(first->second, articles.getText(0));
                }
                continue;
            }
            if (found != byArticle.end()) {
                const std::array<double, 5>& stock = found->second.depots;
                // An article counts as carried when depot 1 or 2 is nonzero; negative stock in
                // either is counted too.
                if (stock[0] != 0 || stock[1] != 0) ++figures.carry.articlesCarried;
                figures.carry.total.depot1 += stock[0];
                figures.carry.total.depot2 += stock[1];
                if (stock[0] < 0 || stock[1] < 0) ++negative;
                // All five depot sums must be finite, so an infinite quantity or sums that
                // overflow mark the article; only the first such article's stored code is kept.
                const bool finite = std::all_of(stock.begin(), stock.end(), [](double q) { return std::isfinite(q); });
                if (!finite && figures.unsummableArticle.empty()) figures.unsummableArticle = articles.getText(0);
            }
        }
        if (hasMovements) {
            // Orphans are the uncoded rows plus every row of a key that no article holds.
            long long orphans = pass.uncoded;
            for (const auto& [code, sums] : byArticle) {
                if (articleCodes.find(code) == articleCodes.end()) orphans += sums.rows;
            }
            warn(
                "no_article", orphans,
                "movimento di magazzino di un codice senza articolo in anagrafica: la sua giacenza non viene riportata",
                "movimenti di magazzino di codici senza articolo in anagrafica: la loro giacenza non viene riportata");
            warn("negative_stock", negative, "articolo con giacenza negativa nel deposito 1 o 2, riportata come tale",
                 "articoli con giacenza negativa nel deposito 1 o 2, riportata come tale");
        }
    }
    warn("not_finite", pass.notFinite, "movimento di magazzino con una quantità che non è un numero finito",
         "movimenti di magazzino con una quantità che non è un numero finito");

    // Rows of these tables already dated in the opening year add to those of MOV_MAG; a table
    // lacking DataMov is not counted.
    for (const std::string table : {"MOV_PROVV", "MOV_TRASP"}) {
        if (closing.hasTable(table) && closing.hasColumn(table, "DataMov")) {
            openingYearRows += rows(closing, table, "DataMov >= " + openingYearStart);
        }
    }
    // Document tables are counted by DataDoc, and only those that have that column.
    for (const std::string& table : purgedDocumentTables(closing)) {
        if (closing.hasColumn(table, "DataDoc"))
            openingYearRows += rows(closing, table, "DataDoc >= " + openingYearStart);
    }
    const std::string openingYear = std::to_string(closingYear + 1);
    warn("opening_year_rows", openingYearRows,
         "movimento o documento già datato " + openingYear + " che la pulizia del nuovo archivio cancellerebbe",
         "movimenti o documenti già datati " + openingYear + " che la pulizia del nuovo archivio cancellerebbe");
    return figures;
}

}  // namespace riapri::report
