#include "report/opening_year_work.h"

#include <set>
#include <string>
#include <vector>

#include "platform/sqlite/statement.h"
#include "report/archive_figures.h"
#include "report/archive_reader.h"

namespace riapri::report {

namespace {

// What the opening writes into MOV_MAG (stock/opening_movement_row.cpp), as stored.
std::string openingMovement(int openingYear) {
    return "TipoMov = 'RIAPERTURA' AND DataMov = '" + std::to_string(openingYear) +
           "-01-01 00:00:00' AND Dep IN ('01', '02')";
}

// Every row of a table, each as one text of its typed cells: two rows are equal exactly when
// every cell is.
std::multiset<std::string> rowsOf(ArchiveReader& archive, const std::string& table) {
    std::multiset<std::string> rows;
    if (!archive.hasTable(table)) return rows;
    sqlite::Statement all(archive.database(), "SELECT * FROM \"" + table + "\" ORDER BY rowid");
    while (all.step()) {
        std::string row;
        for (int column = 0; column < all.columnCount(); ++column) {
            row += std::to_string(static_cast<int>(all.columnType(column))) + ':' + all.getText(column) + '\x1f';
        }
        rows.insert(std::move(row));
    }
    return rows;
}

long long movements(ArchiveReader& opening, int openingYear) {
    long long count = 0;
    if (opening.hasTable("MOV_MAG")) {
        count += opening.count("SELECT count(*) FROM MOV_MAG WHERE NOT (" + openingMovement(openingYear) +
                               ") OR TipoMov IS NULL OR DataMov IS NULL OR Dep IS NULL");
    }
    for (const std::string table : {"MOV_PROVV", "MOV_TRASP"}) {
        if (opening.hasTable(table)) count += opening.count("SELECT count(*) FROM " + table);
    }
    return count;
}

long long documents(ArchiveReader& opening) {
    long long count = 0;
    for (const std::string& table : purgedDocumentTables(opening)) {
        count += opening.count("SELECT count(*) FROM \"" + table + "\"");
    }
    return count;
}

// The due dates the opening kept are rows of the closing year as they were: any other row was
// written in the opening year.
long long dueDates(ArchiveReader& opening, ArchiveReader& closing) {
    std::multiset<std::string> kept = rowsOf(closing, "SCADENZIARIO");
    long long count = 0;
    for (const std::string& row : rowsOf(opening, "SCADENZIARIO")) {
        const auto found = kept.find(row);
        if (found == kept.end()) {
            ++count;
        } else {
            kept.erase(found);
        }
    }
    return count;
}

long long countersInUse(ArchiveReader& opening, int openingYear) {
    long long count = 0;
    const long long openingMovements =
        opening.hasTable("MOV_MAG")
            ? opening.count("SELECT count(*) FROM MOV_MAG WHERE " + openingMovement(openingYear))
            : 0;
    for (const Counter& counter : yearlyCounters(opening)) {
        const long long left = counter.column == "Progr_Mov_Mag" ? openingMovements : 0;
        if (counter.value != left) ++count;
    }
    return count;
}

}  // namespace

OpeningYearWork openingYearWork(const std::filesystem::path& openingArchive,
                                const std::filesystem::path& closingArchive, int openingYear) {
    ArchiveReader opening(openingArchive);
    ArchiveReader closing(closingArchive);
    OpeningYearWork work;
    work.movements = movements(opening, openingYear);
    work.documents = documents(opening);
    work.dueDates = dueDates(opening, closing);
    work.counters = countersInUse(opening, openingYear);
    return work;
}

}  // namespace riapri::report
