#include "platform/db/pending_writes.h"

#include "platform/db/detail/engine.h"

namespace riapri::db {

void commitPendingWrites() { detail::Engine::commitAllPending(); }

}  // namespace riapri::db
