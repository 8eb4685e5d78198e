/*
 * Checks a statement cache that lends each prepared statement to one holder at a time through
 * StatementLease. The same SQL asked for while lent gets another statement, and a statement given
 * back is lent again from its first row.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/db/detail/statement_cache.h"
#include "platform/sqlite/database.h"
#include "support/scratch_folder.h"

namespace riapri::db::detail {
namespace {

class DbStatementCache : public ::testing::Test {
protected:
    // Each test gets a fresh file in a scratch folder holding the rows 1, 2 and 3.
    DbStatementCache() : db(folder.path() / "cache.mdb", sqlite::Database::Mode::Create) {
        db.exec("CREATE TABLE T (x INTEGER); INSERT INTO T VALUES (1), (2), (3);");
    }
    // Steps the leased statement and answers column 0, failing the test when no row is left.
    static long long next(StatementLease& lease) {
        EXPECT_TRUE(lease->step());
        return lease->getInt(0);
    }

    riapri::test::ScratchFolder folder{"riapri-cache"};
    sqlite::Database db;
};

TEST_F(DbStatementCache, AStatementInUseIsNeverLentTwice) {
    StatementCache cache(db);
    const char* sql = "SELECT x FROM T ORDER BY x";
    StatementLease first = cache.lease(sql);
    EXPECT_EQ(next(first), 1);
    {
        StatementLease second = cache.lease(sql);
        EXPECT_NE(&*first, &*second);
        EXPECT_EQ(next(second), 1);
        EXPECT_EQ(next(second), 2);
    }
    EXPECT_EQ(next(first), 2);
    // Given back, it is lent again from its first row.
    StatementLease again = cache.lease(sql);
    EXPECT_EQ(next(again), 1);
    EXPECT_EQ(next(first), 3);
}

TEST_F(DbStatementCache, EvictionAndForgettingSpareTheStatementsInUse) {
    // With capacity 2, five other statements pass through while one is held. Eviction and dropIdle
    // must leave the held one stepping on from 2 to 3.
    StatementCache cache(db, 2);
    std::optional<StatementLease> held(cache.lease("SELECT x FROM T ORDER BY x"));
    EXPECT_EQ(next(*held), 1);
    for (int i = 0; i < 5; ++i) {
        // Each statement adds i to x, so its first row is 1 + i.
        StatementLease other = cache.lease("SELECT x + " + std::to_string(i) + " FROM T ORDER BY x");
        EXPECT_EQ(next(other), 1 + i);
    }
    EXPECT_EQ(next(*held), 2);
    cache.dropIdle();
    EXPECT_EQ(next(*held), 3);
    held.reset();
    StatementLease reused = cache.lease("SELECT x FROM T ORDER BY x");
    EXPECT_EQ(next(reused), 1);
}

}  // namespace
}  // namespace riapri::db::detail
