/*
 * Reads a list of Jet SQL queries from a file through its own read-only handle, inside one read
 * transaction, and returns the file header with each query's rows converted to Values by column
 * kind. Any refusal or failure yields nothing rather than an error.
 */
#include "platform/db/read_ahead.h"

#include <exception>

#include "platform/db/detail/cell.h"
#include "platform/db/detail/column_set.h"
#include "platform/db/jet_sql.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

namespace riapri::db {

std::optional<FileReading> readAhead(const std::filesystem::path& file, const std::vector<std::string>& queries) {
    try {
        // A journal or log file beside the database means a write is under way, so the file is not
        // read now.
        if (std::filesystem::exists(file.string() + "-journal") || std::filesystem::exists(file.string() + "-wal")) {
            return std::nullopt;
        }
        sqlite::Database archive(file, sqlite::Database::Mode::ReadOnly);
        archive.exec("BEGIN");
        // A deferred BEGIN takes no snapshot until the first read; this read fixes it, so the
        // header and all results come from the same state.
        archive.exec("SELECT count(*) FROM sqlite_master");
        FileReading reading{archive.fileHeader(), {}};
        for (const std::string& jetSql : queries) {
            const TranslatedSql translated = translateJetSql(jetSql);
            sqlite::Statement query(archive, translated.sql);
            // A query that would write is refused by returning nothing.
            if (!query.readOnly()) return std::nullopt;
            for (std::size_t i = 0; i < translated.parameters.size(); ++i) {
                detail::bindValue(query, static_cast<int>(i) + 1, translated.parameters[i]);
            }
            const detail::ColumnSet columns(query);
            FileReading::Rows& rows = reading.results.emplace_back();
            while (query.step()) {
                std::vector<Value>& row = rows.emplace_back();
                row.reserve(columns.size());
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    row.push_back(detail::toValue(detail::readCell(query, static_cast<int>(i)), columns[i].kind));
                }
            }
        }
        archive.exec("COMMIT");
        return reading;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace riapri::db
