#pragma once

#include <string>
#include <vector>

namespace riapri::report {

class ArchiveReader;

// Stock of depots 1 and 2, the two a run carries into the new year.
struct CarriedDepots {
    double depot1 = 0;
    double depot2 = 0;
};

struct TableRows {
    std::string table;
    long long rows = 0;
};

struct Counter {
    std::string column;
    long long value = 0;
};

// Something a run would carry or lose without saying so.
struct Warning {
    std::string kind;  // a short key: bad_depot, no_article, negative_stock, opening_year_rows, not_finite
    long long count = 0;
    std::string text;  // what it means, in Italian as the program's other texts
};

struct CarryFigures {
    long long articlesCarried = 0;  // articles with a stock other than zero in depot 1 or 2
    CarriedDepots total;
};

// What the run's rules make of a closing-year archive, computed from its movements, and what a
// run on it would carry or lose silently. Every article's stock in depots 1 and 2 is the plain
// sum of Qta over its movements with depot code exactly "01" or "02", codes matched as the run
// matches them (without regard to letter case, blanks at either end of either code ignored), null
// quantities left out. One read of the movements and one of the articles.
struct ClosingFigures {
    CarryFigures carry;
    std::vector<Warning> warnings;
    // The code of an article whose movements add up to no finite quantity in one of depots 1 to
    // 5: the run's stock step stops on it. Empty when there is none.
    std::string unsummableArticle;
    // Two articles with the same code but for letter case or blanks at either end, and movements
    // under that code, told in Italian: the run's stock step stops on them. Empty when there are none.
    std::string sameKeyArticles;
};
ClosingFigures closingFigures(ArchiveReader& closing, int closingYear);

// The sum of the stock columns Giacenza1 and Giacenza2 as stored in an archive.
CarriedDepots storedStock(ArchiveReader& archive);

// Whether the program kept in an opening-year archive the record of what it wrote into it
// (stock/opening_record.h).
bool programRecordKept(ArchiveReader& opening, int openingYear);

// The rows of MOV_MAG (aliased m) the program wrote into `openingYear`, as a condition: those its
// record names as it wrote them, bearing every fixed column of an opening movement; in a year
// opened before the record was kept, those bearing the fixed columns.
std::string programMovementCondition(bool recordKept, int openingYear);

// The opening stock movements the program wrote into an opening-year archive, read in one pass.
struct OpeningMovements {
    CarriedDepots total;     // their quantities per depot
    long long rows = 0;      // how many there are
    long long articles = 0;  // the articles that received one
};
OpeningMovements openingMovements(ArchiveReader& archive, int openingYear);

// The office's own rows dated 1 January of `openingYear` in an opening-year archive: every row of
// MOV_MAG of that date the program did not write, as "code, deposito d: quantity" texts.
std::vector<std::string> officeFirstDayRows(ArchiveReader& archive, int openingYear);

// The tables the new year's purge empties or thins, each with the rows it would remove from an
// archive holding the closing year's data: the three movement tables, the header and body
// tables of every active reason but the four kept ones, and the due dates before the closing
// year's last day. Tables the archive lacks are left out.
std::vector<TableRows> purgeableRows(ArchiveReader& archive, int closingYear);
// The same tables with every row they hold now.
std::vector<TableRows> tableRows(ArchiveReader& archive, const std::vector<TableRows>& tables);

// The reasons' document tables that the purge empties, those the archive holds: the header and
// body tables of every active reason but the four kept ones, each once.
std::vector<std::string> purgedDocumentTables(ArchiveReader& archive);

// The yearly counters the new year resets, with their values in the archive.
std::vector<Counter> yearlyCounters(ArchiveReader& archive);

// A quantity in plain decimal with at most `decimals` decimals, trailing zeros dropped, and
// `decimalMark` before the decimals.
std::string plainQuantity(double value, int decimals, char decimalMark);

}  // namespace riapri::report
