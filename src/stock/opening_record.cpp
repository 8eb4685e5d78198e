/*
 * Reads and rewrites the record an opening-year archive keeps in three tables, each row tagged
 * with its year. readOpeningRecord treats a missing table as one without rows, and returns nothing
 * when the year has no counter row, so that row alone marks a record as present. Movements and
 * articles come back in the order they were added. writeOpeningRecord makes the tables when
 * missing, deletes the year's rows from all three, then adds the movements, the articles and a
 * single counter row, so each call replaces the year's record whole and leaves other years
 * untouched.
 */
#include "stock/opening_record.h"

#include <string>

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::stock {

namespace {

// The record's tables, made when missing: an archive opened before the record existed gets them
// at its first re-carry.
void createRecordTables(db::Command& command) {
    // The movement number and counter columns declare no type, so they hold whatever value the
    // caller passes; codes and depots compare without regard to case.
    for (const char* definition :
         {"CREATE TABLE IF NOT EXISTS RIAPRI_MOVIMENTI (Anno INTEGER NOT NULL, Progr_Mov_Mag, CodArt TEXT COLLATE "
          "NOCASE, Dep TEXT COLLATE NOCASE, Qta DOUBLE)",
          "CREATE TABLE IF NOT EXISTS RIAPRI_ARTICOLI (Anno INTEGER NOT NULL, CodArt TEXT COLLATE NOCASE)",
          "CREATE TABLE IF NOT EXISTS RIAPRI_CONTATORE (Anno INTEGER NOT NULL, Progr_Mov_Mag)",
          // The report and the undo look up each movement of the year by its number here.
          "CREATE INDEX IF NOT EXISTS RIAPRI_MOVIMENTI_Numero ON RIAPRI_MOVIMENTI (Anno, Progr_Mov_Mag)"}) {
        command.setCommandText(definition);
        command.Execute();
    }
}

// The rows of a query on a table the archive may lack: none then.
bool openRows(db::Recordset& rows, db::Connection& archive, const std::string& sql) {
    try {
        rows.Open(sql, archive, db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
    } catch (const Error& failure) {
        // Only a missing table reads as empty; any other failure goes on to the caller.
        if (failure.number() == errc::TableNotFound) return false;
        throw;
    }
    return true;
}

// A null column reads as an empty string.
std::string text(const db::Value& value) { return value.isNull() ? std::string() : value.toText(); }

}  // namespace

std::optional<OpeningRecord> readOpeningRecord(db::Connection& archive, int openingYear) {
    const std::string year = std::to_string(openingYear);
    OpeningRecord record;
    {
        db::Recordset counter;
        // Without the counter table, or without a counter row for the year, there is no record,
        // even if movement or article rows of that year are left.
        if (!openRows(counter, archive, "select Progr_Mov_Mag from RIAPRI_CONTATORE where Anno=" + year) ||
            counter.IsEOF()) {
            return std::nullopt;
        }
        record.counter = counter.Field("Progr_Mov_Mag");
    }
    db::Recordset movements;
    if (openRows(
            movements, archive,
            "select Progr_Mov_Mag, CodArt, Dep, Qta from RIAPRI_MOVIMENTI where Anno=" + year + " order by rowid")) {
        for (; !movements.IsEOF(); movements.MoveNext()) {
            const db::Value quantity = movements.Field("Qta");
            record.movements.push_back({movements.Field("Progr_Mov_Mag"), text(movements.Field("CodArt")),
                                        text(movements.Field("Dep")) == "02" ? 2 : 1,
                                        quantity.isNull() ? 0.0 : quantity.toDouble()});
        }
    }
    db::Recordset articles;
    if (openRows(articles, archive, "select CodArt from RIAPRI_ARTICOLI where Anno=" + year + " order by rowid")) {
        for (; !articles.IsEOF(); articles.MoveNext()) record.articles.push_back(text(articles.Field("CodArt")));
    }
    return record;
}

void writeOpeningRecord(db::Connection& archive, int openingYear, const OpeningRecord& record) {
    const std::string year = std::to_string(openingYear);
    db::Command command;
    command.setActiveConnection(archive);
    // The tables are made before the deletes, so writing into an archive that never had a record
    // does not fail on a missing table.
    createRecordTables(command);
    // Clearing the year's rows first makes the write a replacement: a movement or article dropped
    // from `record` leaves no row behind.
    for (const char* table : {"RIAPRI_MOVIMENTI", "RIAPRI_ARTICOLI", "RIAPRI_CONTATORE"}) {
        command.setCommandText("delete * from " + std::string(table) + " where Anno=" + year);
        command.Execute();
    }
    db::Recordset movements;
    movements.Open(RecordMovementsTable, archive, db::CursorType::Keyset, db::LockType::Optimistic,
                   db::CommandType::Table);
    for (const RecordedMovement& movement : record.movements) {
        movements.AddNew();
        movements.SetField("Anno", openingYear);
        movements.SetField("Progr_Mov_Mag", movement.number);
        movements.SetField("CodArt", movement.code);
        // Any depot other than 1 is written as "02", which the reader turns back into depot 2.
        movements.SetField("Dep", movement.depot == 1 ? "01" : "02");
        movements.SetField("Qta", movement.quantity);
        movements.Update();
    }
    db::Recordset articles;
    articles.Open(RecordArticlesTable, archive, db::CursorType::Keyset, db::LockType::Optimistic,
                  db::CommandType::Table);
    for (const std::string& code : record.articles) {
        articles.AddNew();
        articles.SetField("Anno", openingYear);
        articles.SetField("CodArt", code);
        articles.Update();
    }
    db::Recordset counter;
    counter.Open(RecordCounterTable, archive, db::CursorType::Keyset, db::LockType::Optimistic, db::CommandType::Table);
    // One counter row per year is what readOpeningRecord takes as the sign that a record exists.
    counter.AddNew();
    counter.SetField("Anno", openingYear);
    counter.SetField("Progr_Mov_Mag", record.counter);
    counter.Update();
}

}  // namespace riapri::stock
