/*
 * Commits the gathered write batch of each open engine with long patience, trying every engine
 * even when one fails and rethrowing only the first failure afterwards.
 */
#include "platform/db/pending_writes.h"

#include <exception>

#include "platform/db/detail/engine.h"
#include "platform/db/detail/engine_registry.h"

namespace riapri::db {

void commitPendingWrites() {
    std::exception_ptr first;
    for (const auto& engine : detail::registry::openEngines()) {
        try {
            engine->batch().commit(detail::Patience::Long, true);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace riapri::db
