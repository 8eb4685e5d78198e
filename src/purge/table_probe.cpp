#include "purge/table_probe.h"

#include <exception>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/text/vb_text.h"

namespace riapri {

bool tableExistsIn(db::Connection& probedConnection, std::string_view tableName) {
    try {
        if (probedConnection.State() != db::ObjectState::Open) return false;
        // Only ordinary tables count: a view or a system table of that name is no table to empty.
        db::Recordset tables =
            probedConnection.OpenSchema(db::SchemaEnum::Tables, {db::Null, db::Null, db::Null, "Table"});
        const std::string wanted = text::UCase(text::Trim(tableName));
        bool found = false;
        for (; !tables.IsEOF(); tables.MoveNext()) {
            const db::Value name = tables.Field("Table_name");
            if (!name.isNull() && text::Trim(text::UCase(name.toText())) == wanted) found = true;
        }
        tables.Close();
        return found;
    } catch (const std::exception&) {
        // The caller cannot act on the reason: an unanswerable question reads as "no such table".
        return false;
    }
}

}  // namespace riapri
