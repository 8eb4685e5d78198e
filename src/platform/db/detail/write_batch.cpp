#include "platform/db/detail/write_batch.h"

#include <utility>

#include "platform/db/detail/engine.h"
#include "platform/db/detail/engine_registry.h"
#include "platform/db/engine_clock.h"
#include "platform/db/pending_writes.h"

namespace riapri::db::detail {

void WriteBatch::start() {
    open_ = true;
    writes_ = 0;
    since_ = engineClock().now();
}

void WriteBatch::beforeWrite() {
    if (open_) return;
    engine_.guard([&] { engine_.database().exec("BEGIN"); });
    start();
}

void WriteBatch::afterWrite() {
    if (!open_) return;
    ++writes_;
    tick();
}

void WriteBatch::tick() {
    if (!open_) return;
    // Once held off, every use tries again without waiting: the engine keeps new readers out
    // until it has committed, so it must not stay in that state longer than it has to.
    if (refused_) {
        commit(Patience::None, false);
    } else if (writes_ >= GatheredWritesMaxCount || engineClock().now() - since_ >= GatheredWritesMaxAge) {
        commit(Patience::Usual, false);
    }
}

void WriteBatch::adoptOpenTransaction() { start(); }

void WriteBatch::lost() {
    if (!open_) return;
    open_ = false;
    refused_ = false;
}

void WriteBatch::letGo() {
    if (!kept_) return;
    kept_ = false;
    registry::letGo(engine_);
}

void WriteBatch::keep() {
    if (kept_) return;
    kept_ = true;
    registry::keep(engine_);
}

void WriteBatch::committed() {
    open_ = false;
    refused_ = false;
    letGo();
}

bool WriteBatch::commit(Patience patience, bool mustSucceed) {
    if (lostWrites_) {
        committed();
        std::rethrow_exception(std::exchange(lostWrites_, nullptr));
    }
    if (!open_) return true;
    bool heldOff = false;
    engine_.guard([&] {
        try {
            engine_.execWaiting("COMMIT", patience);
        } catch (const sqlite::Exception&) {
            // The engine gave the writes up: that must be known (the guard takes note of it).
            if (!engine_.database().inTransaction()) {
                letGo();
                throw;
            }
            refused_ = true;
            if (!mustSucceed) {
                heldOff = true;
                return;
            }
            if (!engine_.hasSessions()) keep();
            throw;
        }
    });
    if (heldOff) return false;
    committed();
    return true;
}

void WriteBatch::retryWhileKept() noexcept {
    try {
        commit(Patience::None, false);
    } catch (...) {
        // Writes the engine gave up: raised by the next commit asked for, so the engine stays.
        lostWrites_ = std::current_exception();
        keep();
    }
}

}  // namespace riapri::db::detail
