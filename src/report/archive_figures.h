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

// What the run's rules make of a closing-year archive, computed from its movements: every
// article's stock in depots 1 and 2 is the plain sum of Qta over its movements with depot code
// exactly "01" or "02", codes matched without regard to letter case, blanks around the article's
// code ignored, null quantities left out.
struct CarryFigures {
    long long articlesCarried = 0;  // articles with a stock other than zero in depot 1 or 2
    CarriedDepots total;
};
CarryFigures carryFigures(ArchiveReader& closing);

// The sum of the stock columns Giacenza1 and Giacenza2 as stored in an archive.
CarriedDepots storedStock(ArchiveReader& archive);

// The rows of the opening stock movements (type RIAPERTURA) of an archive, per depot.
CarriedDepots openingMovements(ArchiveReader& archive);
long long openingMovementRows(ArchiveReader& archive);
// The articles that received an opening movement.
long long articlesWithOpeningMovements(ArchiveReader& archive);

// The tables the new year's purge empties or thins, each with the rows it would remove from an
// archive holding the closing year's data: the three movement tables, the header and body
// tables of every active reason but the four kept ones, and the due dates before the closing
// year's last day. Tables the archive lacks are left out.
std::vector<TableRows> purgeableRows(ArchiveReader& archive, int closingYear);
// The same tables with every row they hold now.
std::vector<TableRows> tableRows(ArchiveReader& archive, const std::vector<TableRows>& tables);

// The yearly counters the new year resets, with their values in the archive.
std::vector<Counter> yearlyCounters(ArchiveReader& archive);

// What a run on this closing-year archive would carry or lose silently.
std::vector<Warning> closingArchiveWarnings(ArchiveReader& closing, int closingYear);

}  // namespace riapri::report
