#pragma once

namespace riapri::db {

// Writes made outside an explicit transaction are gathered and committed in batches (see
// Connection). This commits every such batch now, on every open database, so that the files on
// disk hold them: call it before a file is copied or handed to another process while
// connections are still open. Explicit transactions are left as they are.
void commitPendingWrites();

}  // namespace riapri::db
