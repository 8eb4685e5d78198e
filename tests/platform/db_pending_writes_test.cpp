/*
 * Checks writes made outside a transaction, which the layer gathers and commits later. Other
 * connections to the same file see them at once. They reach the file when the last connection
 * closes or is released, at BeginTrans, when a batch comes due after GatheredWritesMaxAge, or
 * through commitPendingWrites. OtherReader holds a read transaction on its own handle so that
 * these commits fail with Locked. The tests check that each failure is raised where the call can
 * report it and that the writes are kept for a later try.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

// Another process reading the file: it holds a shared lock until it lets go, so no commit can
// finish meanwhile.
class OtherReader {
public:
    explicit OtherReader(const std::filesystem::path& file) : db_(file, sqlite::Database::Mode::ReadOnly) {
        // A bare BEGIN takes no lock in SQLite. Reading sqlite_master makes the transaction take
        // its shared lock.
        db_.exec("BEGIN; SELECT count(*) FROM sqlite_master;");
    }
    ~OtherReader() { letGo(); }
    void letGo() {
        // Commits only while a transaction is open, so calling letGo before the destructor runs is
        // harmless.
        if (db_.inTransaction()) db_.exec("COMMIT");
    }

private:
    sqlite::Database db_;
};

// The writes made outside a transaction, which the layer gathers and commits in batches.
class DbPendingWrites : public DbTest {
protected:
    void SetUp() override {
        // The counter starts at 57, so each iteration or case below can be told apart by its
        // number.
        archive = makeDatabase(
            "CREATE TABLE CONTATORI (Progr_Mov_Mag INTEGER); INSERT INTO CONTATORI VALUES (57);"
            "CREATE TABLE MOV_MAG (CodArt TEXT, Qta DOUBLE);");
    }
    static void execute(Connection& on, const std::string& sql) {
        Command command;
        command.setActiveConnection(on);
        command.setCommandText(sql);
        command.Execute();
    }
    // Opens a new recordset on each call, so the value reflects the layer's current state, pending
    // writes included.
    static Value counterThrough(Connection& on) {
        Recordset rs;
        rs.Open("select Progr_Mov_Mag from CONTATORI", on, CursorType::Keyset, LockType::ReadOnly, CommandType::Text);
        return rs.Field("Progr_Mov_Mag");
    }
    // readFileNow reads the file directly, so it shows only what has been committed.
    std::string counterOnDisk() const { return readFileNow(archive, "select Progr_Mov_Mag from CONTATORI"); }

    std::string archive;
};

TEST_F(DbPendingWrites, AreSeenAtOnceByEveryConnectionToTheFileAndOnDiskAfterTheLastCloses) {
    // The second iteration starts on the file that the first left. Closed: 57 becomes 58, the file
    // holds 57 while the reader is open and 58 after it closes. Released: 58 becomes 59, and the
    // file holds 58 until the reader goes, then 59.
    for (const bool byRelease : {false, true}) {
        SCOPED_TRACE(byRelease ? "released" : "closed");
        Connection reader = open(archive);
        {
            Connection writer = open(archive);
            execute(writer, "update CONTATORI set Progr_Mov_Mag = Progr_Mov_Mag + 1");
            EXPECT_EQ(counterThrough(reader), Value(byRelease ? 59LL : 58LL));
            if (!byRelease) writer.Close();
        }
        EXPECT_EQ(counterOnDisk(), byRelease ? "58" : "57");  // the reader still holds the file open
        if (byRelease) {
            // Assigning an empty Connection releases the one that was held.
            reader = Connection();
        } else {
            reader.Close();
        }
        EXPECT_EQ(counterOnDisk(), byRelease ? "59" : "58");
    }
}

TEST_F(DbPendingWrites, ALastCloseThatCannotCommitRaisesAndKeepsTheWritesForLater) {
    Connection connection = open(archive);
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 1");
    {
        OtherReader reader(hostPath(archive));
        // Close raises Locked, yet the connection still ends up Closed and its writes are kept.
        EXPECT_EQ(errorNumberOf([&] { connection.Close(); }), errc::Locked);
        EXPECT_EQ(connection.State(), ObjectState::Closed);
        // A direct flush fails the same way while the reader holds its lock, and succeeds once the
        // block has ended it.
        EXPECT_EQ(errorNumberOf([] { commitPendingWrites(); }), errc::Locked);
    }
    commitPendingWrites();
    EXPECT_EQ(counterOnDisk(), "1");
}

TEST_F(DbPendingWrites, WritesKeptAfterTheirLastConnectionAreCommittedWhenAnotherConnectionOpens) {
    // A second file: opening any connection tries the kept writes again.
    const std::string elsewhere = makeDatabase("CREATE TABLE T (a INTEGER)");
    {
        OtherReader reader(hostPath(archive));
        Connection connection = open(archive);
        execute(connection, "update CONTATORI set Progr_Mov_Mag = 7");
        // At the end of the block the connection goes first, then the reader, leaving the writes
        // on archive still pending.
        EXPECT_EQ(errorNumberOf([&] { connection.Close(); }), errc::Locked);
    }
    Connection other = open(elsewhere);
    EXPECT_EQ(counterOnDisk(), "7");
}

TEST_F(DbPendingWrites, AReleaseThatCannotCommitKeepsTheWritesUntilTheFileIsFree) {
    {
        OtherReader reader(hostPath(archive));
        {
            Connection connection = open(archive);
            // Releasing the connection at the end of the scope cannot commit, but the writes stay
            // pending and no error reaches this code.
            execute(connection, "update CONTATORI set Progr_Mov_Mag = 2");
        }
        // The next connection to the file finds them and adds its own.
        Connection again = open(archive);
        // A new connection to the file sees the pending value, 2.
        EXPECT_EQ(counterThrough(again), Value(2LL));
        execute(again, "insert into MOV_MAG values ('A', 1)");
        // The reader lets go before Close, so this last Close commits both the kept update and the
        // new insert.
        reader.letGo();
        again.Close();
    }
    EXPECT_EQ(counterOnDisk(), "2");
    EXPECT_EQ(readFileNow(archive, "select count(*) from MOV_MAG"), "1");
}

TEST_F(DbPendingWrites, ABeginTransThatCannotCommitThemFirstRaisesAndBeginsNothing) {
    Connection connection = open(archive);
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 3");
    {
        OtherReader reader(hostPath(archive));
        // BeginTrans first commits the pending writes. When that fails, it raises and no
        // transaction is open.
        EXPECT_EQ(errorNumberOf([&] { connection.BeginTrans(); }), errc::Locked);
        EXPECT_FALSE(connection.inTransaction());
    }
    // Once the reader is gone, BeginTrans commits 3 to the file before it begins.
    connection.BeginTrans();
    EXPECT_EQ(counterOnDisk(), "3");
    connection.CommitTrans();
}

TEST_F(DbPendingWrites, APeriodicCommitHeldOffByAReaderIsTriedAgainAtTheNextUse) {
    Connection connection = open(archive);
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 4");
    {
        OtherReader reader(hostPath(archive));
        // Advancing the engine clock by the full age makes the gathered batch due.
        engineClock.advance(GatheredWritesMaxAge);
        // The batch is due but cannot be committed: the writes go on regardless.
        for (int i = 0; i < 20; ++i) execute(connection, "insert into MOV_MAG values ('B', 1)");
    }
    // The first use after the reader leaves commits everything: 4 and the 20 inserts.
    EXPECT_EQ(counterThrough(connection), Value(4LL));
    EXPECT_EQ(counterOnDisk(), "4");
    EXPECT_EQ(readFileNow(archive, "select count(*) from MOV_MAG"), "20");
}

TEST_F(DbPendingWrites, ALastReaderThatCannotCommitTheOthersWorkKeepsItForLater) {
    Connection writer = open(archive);
    Connection reader = open(archive);
    writer.BeginTrans();
    // Both connections are in a transaction, which the comment below calls shared.
    reader.BeginTrans();
    execute(writer, "update CONTATORI set Progr_Mov_Mag = 5");
    writer.CommitTrans();
    {
        OtherReader other(hostPath(archive));
        reader.Close();  // ends the shared transaction; its commit must wait for the other reader
    }
    // The writer still sees 5 after the reader's Close failed to commit it.
    EXPECT_EQ(counterThrough(writer), Value(5LL));
    // The writer is now the last connection, and its Close commits the kept work.
    writer.Close();
    EXPECT_EQ(counterOnDisk(), "5");
}

TEST_F(DbPendingWrites, ACommitTransThatCannotFinishRaisesAndLeavesTheFileAsItWas) {
    Connection connection = open(archive);
    connection.BeginTrans();
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 6");
    {
        OtherReader reader(hostPath(archive));
        EXPECT_EQ(errorNumberOf([&] { connection.CommitTrans(); }), errc::Locked);
    }
    // The failed CommitTrans also ends the transaction. The update is undone, and the counter
    // reads 57 both through the layer and on disk.
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(counterThrough(connection), Value(57LL));
    connection.Close();
    EXPECT_EQ(counterOnDisk(), "57");
}

}  // namespace
}  // namespace riapri::db::test
