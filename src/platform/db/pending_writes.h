#pragma once

#include <chrono>

namespace riapri::db {

// A batch of writes gathered outside transactions is committed at the first use of the file once
// it is this old (by the layer's clock, engine_clock.h) or holds this many writes.
inline constexpr std::chrono::milliseconds GatheredWritesMaxAge{500};
inline constexpr int GatheredWritesMaxCount = 2000;

// Writes made outside an explicit transaction are gathered and committed in batches (see
// Connection). This commits every such batch now, on every open database, so that the files on
// disk hold them: call it before a file is copied or handed to another process while
// connections are still open. Explicit transactions are left as they are.
void commitPendingWrites();

}  // namespace riapri::db
