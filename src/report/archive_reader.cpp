#include "report/archive_reader.h"

#include <sqlite3.h>

#include "platform/sqlite/statement.h"
#include "platform/text/vb_text.h"

namespace riapri::report {

namespace {

void fold(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const std::string folded =
        text::foldName(std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(arguments[0]))));
    sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

ArchiveReader::ArchiveReader(const std::filesystem::path& file) : db_(file, sqlite::Database::Mode::ReadOnly) {
    sqlite3_create_function(db_.handle(), "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fold, nullptr,
                            nullptr);
    db_.exec("SELECT count(*) FROM sqlite_master");
}

bool ArchiveReader::hasTable(std::string_view name) { return db_.tableExists(name); }

bool ArchiveReader::hasColumn(std::string_view table, std::string_view column) {
    sqlite::Statement columns(db_, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
    columns.bind(1, table);
    columns.bind(2, column);
    return columns.step() && columns.getInt(0) > 0;
}

double ArchiveReader::number(const std::string& sql) {
    sqlite::Statement statement(db_, sql);
    if (!statement.step() || statement.isNull(0)) return 0;
    return statement.getDouble(0);
}

}  // namespace riapri::report
