/*
 * Runs one Jet-dialect statement on the connection's engine. The text is translated to SQLite SQL
 * with its literals lifted out as parameters; a leased statement is bound and run inside the
 * engine's guard, and the engine is told afterwards when the schema may have changed.
 */
#include "platform/db/command.h"

#include "platform/db/connection.h"
#include "platform/db/detail/cell.h"
#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/session.h"
#include "platform/db/jet_sql.h"

namespace riapri::db {

void Command::Execute() {
    if (!connection_ || connection_->State() != ObjectState::Open) detail::raiseConnectionClosed();
    detail::Session& session = *connection_->session();
    detail::Engine& engine = session.engine();
    const TranslatedSql translated = translateJetSql(text_);
    {
        // The lease ends with this block, so the statement is handed back before the engine hears
        // of a schema change.
        detail::StatementLease statement = engine.statement(translated.sql);
        const bool writes = !statement->readOnly();
        if (writes) engine.beforeWrite(session);
        engine.guard([&] {
            for (std::size_t i = 0; i < translated.parameters.size(); ++i) {
                // SQLite parameters count from 1, so the first lifted literal binds at index 1.
                detail::bindValue(*statement, static_cast<int>(i) + 1, translated.parameters[i]);
            }
            statement->run();
        });
    }
    if (translated.changesSchema) engine.schemaMayHaveChanged();
}

}  // namespace riapri::db
