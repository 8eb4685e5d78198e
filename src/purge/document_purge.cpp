#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "purge/missing_table.h"
#include "purge/purge_steps.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/text/vb_text.h"

namespace riapri::init {

namespace {

constexpr std::string_view ActiveReasons =
    "select Tipo_Causale,Nome_Tabella_Archiviazione_dati_documento as tabella from CAUSALI "
    "where Attivazione_causale=true";

// The reason's table name comes from the archive, so it is only ever a quoted identifier: no
// value can turn the statement into another one.
std::string emptyTable(std::string_view prefix, std::string_view documentName) {
    return "delete * from [" + std::string(prefix) + text::Replace(documentName, "]", "]]") + "]";
}

}  // namespace

void purgeDocuments(db::Connection& connection, db::Command& command) {
    db::Recordset reasons;
    // Without a reasons table, or without an active reason, there is no document table to empty.
    const bool opened = passOverMissingTable([&] {
        reasons.Open(ActiveReasons, connection, db::CursorType::Keyset, db::LockType::ReadOnly,
                     db::CommandType::Text);
    });
    if (!opened) return;

    for (; !reasons.IsEOF(); reasons.MoveNext()) {
        const db::Value name = reasons.Field("Tabella");
        if (name.isNull()) continue;  // a reason without documents of its own
        const std::string documentName = name.toText();
        if (std::ranges::find(KeptDocuments, documentName) != KeptDocuments.end()) continue;
        for (const std::string_view prefix : {"T_", "C_"}) {
            command.setCommandText(emptyTable(prefix, documentName));
            passOverMissingTable([&] { command.Execute(); });
        }
    }
}

}  // namespace riapri::init
