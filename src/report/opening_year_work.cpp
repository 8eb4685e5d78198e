#include "report/opening_year_work.h"

#include <set>
#include <string>
#include <vector>

#include "platform/sqlite/statement.h"
#include "report/archive_figures.h"
#include "report/archive_reader.h"

namespace riapri::report {

namespace {

long long programMovements(ArchiveReader& opening, bool withRecord, int openingYear) {
    if (!opening.hasTable("MOV_MAG")) return 0;
    return opening.count("SELECT count(*) FROM MOV_MAG m WHERE " + programMovementCondition(withRecord, openingYear));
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

long long movements(ArchiveReader& opening, long long programRows) {
    long long count = 0;
    if (opening.hasTable("MOV_MAG")) count += opening.count("SELECT count(*) FROM MOV_MAG") - programRows;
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

// The opening leaves every yearly counter at 0 but the movement counter: as its record says (a
// re-carry may have raised it), or in a year opened before the record, at the number of its
// movements.
long long countersInUse(ArchiveReader& opening, bool withRecord, long long programRows, int openingYear) {
    long long movementCounter = programRows;
    if (withRecord) {
        movementCounter =
            opening.count("SELECT Progr_Mov_Mag FROM RIAPRI_CONTATORE WHERE Anno = " + std::to_string(openingYear) +
                          " ORDER BY rowid DESC LIMIT 1");
    }
    long long count = 0;
    for (const Counter& counter : yearlyCounters(opening)) {
        const long long left = counter.column == "Progr_Mov_Mag" ? movementCounter : 0;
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
    const bool withRecord = programRecordKept(opening, openingYear);
    const long long programRows = programMovements(opening, withRecord, openingYear);
    work.movements = movements(opening, programRows);
    work.documents = documents(opening);
    work.dueDates = dueDates(opening, closing);
    work.counters = countersInUse(opening, withRecord, programRows, openingYear);
    return work;
}

}  // namespace riapri::report
