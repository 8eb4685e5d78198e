#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/db/command.h"
#include "platform/db/jet_sql.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "purge/missing_table.h"
#include "purge/purge_steps.h"

namespace riapri::purge {

namespace {

constexpr std::string_view ActiveReasons =
    "select Tipo_Causale,Nome_Tabella_Archiviazione_dati_documento as tabella from CAUSALI "
    "where Attivazione_causale=true";

std::string emptyTable(std::string_view prefix, std::string_view reasonTable) {
    return "delete * from " + db::bracketedName(std::string(prefix) + std::string(documentName(reasonTable)));
}

}  // namespace

std::string_view documentName(std::string_view reasonTable) {
    const std::size_t last = reasonTable.find_last_not_of(" \t\r\n;");
    return last == std::string_view::npos ? std::string_view() : reasonTable.substr(0, last + 1);
}

void purgeDocuments(db::Connection& connection, db::Command& command) {
    db::Recordset reasons;
    passOverMissingTable([&] {
        reasons.Open(ActiveReasons, connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
    });
    // Without the reasons table the documents of the closing year cannot be told apart from those
    // that carry over: the move on the selection that never opened fails, and nothing is purged.
    // An empty selection (no active reason) only means there are no documents to empty. The
    // failure names the missing table, which the closed selection's own error would not.
    if (reasons.State() != db::ObjectState::Open) {
        throw Error(errc::ObjectClosed,
                    "Operation is not allowed when the object is closed. - the table CAUSALI is missing from the "
                    "archive, so the documents to purge cannot be told apart");
    }

    for (; !reasons.IsEOF(); reasons.MoveNext()) {
        const db::Value name = reasons.Field("Tabella");
        if (name.isNull()) continue;  // a reason without documents of its own
        // Compared as stored: 'SPESE ' is no kept name, and its tables are emptied as they always were.
        const std::string reasonTable = name.toText();
        if (std::ranges::find(KeptDocuments, reasonTable) != KeptDocuments.end()) continue;
        for (const std::string_view prefix : {"T_", "C_"}) {
            command.setCommandText(emptyTable(prefix, reasonTable));
            passOverMissingTable([&] { command.Execute(); });
        }
    }
}

}  // namespace riapri::purge
