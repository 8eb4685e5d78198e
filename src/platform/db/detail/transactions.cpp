/*
 * Carries the explicit transactions of many sessions as one SQLite transaction. The first begin
 * issues BEGIN, each commit drops its own session, and the last one out issues COMMIT. A rollback
 * by a session that wrote ends the SQLite transaction for all and marks the rest Doomed, so a
 * later commit by them raises and their rollback only clears the state. opened_ counts each BEGIN,
 * so current() tells one transaction from the next.
 */
#include "platform/db/detail/transactions.h"

#include <algorithm>

#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/session.h"

namespace riapri::db::detail {

void Transactions::begin(Session& session) {
    if (session.transaction != TransactionState::None) raiseTransactionActive();
    // Only the first participant opens the SQLite transaction; later ones join it.
    if (!open_) {
        engine_.guard([&] { engine_.database().exec("BEGIN"); });
        open_ = true;
        ++opened_;
    }
    participants_.push_back(&session);
    session.transaction = TransactionState::Active;
    session.wroteInTransaction = false;
}

void Transactions::remove(Session& session) {
    participants_.erase(std::remove(participants_.begin(), participants_.end(), &session), participants_.end());
    session.transaction = TransactionState::None;
}

void Transactions::doomParticipants() {
    for (Session* other : participants_) other->transaction = TransactionState::Doomed;
    participants_.clear();
}

void Transactions::lost() {
    if (!open_) return;
    open_ = false;
    doomParticipants();
}

void Transactions::commit(Session& session) {
    if (session.transaction == TransactionState::None) raiseNoTransaction();
    if (session.transaction == TransactionState::Doomed) {
        session.transaction = TransactionState::None;
        raiseTransactionAborted();
    }
    // COMMIT waits until no participant is left, so one still open keeps the others' committed
    // work from becoming durable.
    remove(session);
    if (participants_.empty()) commitAll();
}

void Transactions::commitAll() {
    // open_ drops before COMMIT, so a commit that fails and rolls back leaves no open transaction
    // recorded.
    open_ = false;
    engine_.guard([&] {
        try {
            engine_.execWaiting("COMMIT", Patience::Long);
        } catch (const sqlite::Exception&) {
            // A commit that cannot finish leaves nothing half done.
            try {
                if (engine_.database().inTransaction()) engine_.database().exec("ROLLBACK");
            } catch (const sqlite::Exception&) {
                // The handle rolls back by itself when it cannot.
            }
            engine_.noteRollback();
            throw;
        }
    });
}

void Transactions::rollback(Session& session) {
    if (session.transaction == TransactionState::None) raiseNoTransaction();
    if (session.transaction == TransactionState::Doomed) {
        session.transaction = TransactionState::None;
        return;
    }
    const bool wrote = session.wroteInTransaction;
    remove(session);
    if (!wrote) {
        // The last participant only read: what is left belongs to participants that committed.
        if (participants_.empty()) commitAll();
        return;
    }
    // A writer's rollback discards everything, including work of participants that already
    // committed, so every remaining participant is doomed before ROLLBACK runs.
    open_ = false;
    doomParticipants();
    engine_.noteRollback();
    engine_.guard([&] { engine_.database().exec("ROLLBACK"); });
}

void Transactions::claimWrite(Session& session) {
    if (session.transaction == TransactionState::Doomed) raiseTransactionAborted();
    if (session.transaction == TransactionState::Active) {
        session.wroteInTransaction = true;
        return;
    }
    // A session outside the transaction may not write while others hold one, since its write would
    // land in their transaction.
    if (open_) raiseLocked();
}

}  // namespace riapri::db::detail
