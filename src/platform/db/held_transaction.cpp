#include "platform/db/held_transaction.h"

#include <exception>

#include "platform/db/detail/engine.h"
#include "platform/db/detail/session.h"

namespace riapri::db {

HeldTransaction::~HeldTransaction() {
    try {
        if (connection_.inTransaction()) connection_.RollbackTrans();
    } catch (const std::exception&) {
        // Closing the connection below rolls back all the same.
    }
}

void HeldTransaction::begin(const std::string& connectionString) {
    connection_.Open(connectionString);
    connection_.BeginTrans();
    // A writer's leaving rolls the file's transaction back; a reader's would commit it.
    const auto& session = connection_.session();
    session->engine().beforeWrite(*session);
}

void HeldTransaction::commit() {
    if (connection_.State() != ObjectState::Open) return;
    if (connection_.inTransaction()) connection_.CommitTrans();
    connection_.Close();
}

}  // namespace riapri::db
