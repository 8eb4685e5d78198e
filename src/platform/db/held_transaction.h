#pragma once

#include <string>

#include "platform/db/connection.h"

namespace riapri::db {

// A participant in the transactions on one file that keeps the others' work from becoming durable
// until it commits: their CommitTrans then leaves their work with it (docs/database-layer.md,
// "Transactions"). It counts as a writer, so its release without a commit rolls back whatever
// the others committed meanwhile. Work done ahead of its turn uses one, so that nothing of it
// lasts unless its turn comes.
// Thread rule: it belongs to the thread that uses the file's other connections, as they do.
class HeldTransaction {
public:
    HeldTransaction() = default;
    // Rolls back what it holds, unless it committed.
    ~HeldTransaction();
    HeldTransaction(const HeldTransaction&) = delete;
    HeldTransaction& operator=(const HeldTransaction&) = delete;

    // Opens the file of `connectionString` and begins holding; raises as Open or BeginTrans would.
    void begin(const std::string& connectionString);
    bool holding() const { return connection_.inTransaction(); }
    // Lets the work it held become durable, now if no other participant is left, else at the last
    // one's commit. Raises as CommitTrans would (a transaction rolled back meanwhile raises
    // -2147168231). Nothing to do when it holds nothing.
    void commit();

private:
    Connection connection_;
};

}  // namespace riapri::db
