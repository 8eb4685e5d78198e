/*
 * Checks how transactions on several connections to one archive combine. Participants share one
 * transaction, nothing becomes durable until the last one commits, and a rollback, release or
 * engine rollback by any of them dooms the rest. A doomed participant's next write or commit
 * raises TransactionAborted. A HeldTransaction decides at its end whether the others' committed
 * work lasts, and results are read through readBack as another process sees the file.
 */
#include <gtest/gtest.h>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/held_transaction.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

class DbTransaction : public DbTest {
protected:
    void SetUp() override {
        // Every test starts from two movements and a counter of 57, which the assertions compare
        // against.
        archive = makeDatabase(
            "CREATE TABLE MOV_MAG (CodArt TEXT, Qta DOUBLE); CREATE TABLE CONTATORI (Progr_Mov_Mag INTEGER);"
            "INSERT INTO MOV_MAG VALUES ('A', 1); INSERT INTO MOV_MAG VALUES ('B', 2);"
            "INSERT INTO CONTATORI VALUES (57);");
    }

    // Runs action SQL through a Command on the given connection, so it joins that connection's
    // open transaction.
    static void execute(Connection& on, const std::string& sql) {
        Command command;
        command.setActiveConnection(on);
        command.setCommandText(sql);
        command.Execute();
    }
    // What another process would read from the file now.
    std::string movements() const { return readBack(archive, "select count(*) from MOV_MAG"); }
    std::string counter() const { return readBack(archive, "select Progr_Mov_Mag from CONTATORI"); }

    std::string archive;
};

// first commits before second, yet its delete is not durable. The file shows 2 movements until
// second's commit makes the delete and the counter change durable together.
TEST_F(DbTransaction, TwoWritersOnOneArchiveBecomeDurableTogetherAtTheLaterCommit) {
    Connection first = open(archive);
    Connection second = open(archive);
    first.BeginTrans();
    execute(first, "delete * from MOV_MAG");
    second.BeginTrans();
    execute(second, "update CONTATORI set Progr_Mov_Mag = 0");
    EXPECT_TRUE(first.inTransaction() && second.inTransaction());
    first.CommitTrans();
    EXPECT_FALSE(first.inTransaction());
    EXPECT_EQ(movements(), "2");  // nothing durable before the last participant commits
    second.CommitTrans();
    EXPECT_EQ(movements(), "0");
    EXPECT_EQ(counter(), "0");
}

// Rolling the first participant back or releasing it open has the same effect: both writers'
// changes vanish, and second refuses its next write and its commit with TransactionAborted.
TEST_F(DbTransaction, ARollbackOfOneWriterDiscardsBothAndDoomsTheOther) {
    for (const bool byRelease : {false, true}) {
        SCOPED_TRACE(byRelease ? "released" : "rolled back");
        Connection second = open(archive);
        {
            Connection first = open(archive);
            first.BeginTrans();
            execute(first, "delete * from MOV_MAG");
            second.BeginTrans();
            execute(second, "update CONTATORI set Progr_Mov_Mag = 0");
            if (!byRelease) first.RollbackTrans();
        }
        EXPECT_EQ(errorNumberOf([&] { execute(second, "update CONTATORI set Progr_Mov_Mag = 1"); }),
                  errc::TransactionAborted);
        EXPECT_EQ(errorNumberOf([&] { second.CommitTrans(); }), errc::TransactionAborted);
        // The failed commit ends second's transaction, so it can begin a new one.
        EXPECT_FALSE(second.inTransaction());
        EXPECT_EQ(movements(), "2");
        EXPECT_EQ(counter(), "57");
        // The doomed connection starts afresh.
        second.BeginTrans();
        execute(second, "update CONTATORI set Progr_Mov_Mag = 3");
        second.CommitTrans();
        EXPECT_EQ(counter(), "3");
        // Puts the counter back to 57 outside a transaction, for the next round.
        execute(second, "update CONTATORI set Progr_Mov_Mag = 57");
    }
}

// Work held back until its turn: what the other participants commit stays undurable until the
// held transaction commits, and goes when it is released without a commit, whichever participant
// came first and whether the others only read or also wrote.
TEST_F(DbTransaction, AHeldTransactionDecidesWhetherTheOthersCommittedWorkLasts) {
    // The writer commits and the reader rolls back before the held transaction ends. Only
    // held.commit makes the delete durable, leaving 0 movements; leaving scope without it keeps 2.
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "released");
        {
            HeldTransaction held;
            held.begin(connectionString(archive));
            Connection writer = open(archive);
            writer.BeginTrans();
            execute(writer, "delete * from MOV_MAG");
            writer.CommitTrans();
            Connection reader = open(archive);
            reader.BeginTrans();
            Recordset counted;
            counted.Open("select count(*) from MOV_MAG", reader, CursorType::ForwardOnly, LockType::ReadOnly,
                         CommandType::Text);
            counted.Close();
            // A reader leaving last would commit what others left: the held transaction is still there.
            reader.RollbackTrans();
            EXPECT_TRUE(held.holding());
            EXPECT_EQ(movements(), "2");
            if (committed) {
                held.commit();
                EXPECT_FALSE(held.holding());
            }
        }
        EXPECT_EQ(movements(), committed ? "0" : "2");
        // Rebuilds the two movements for the next round.
        Connection restore = open(archive);
        execute(restore, "delete * from MOV_MAG");
        execute(restore, "insert into MOV_MAG values ('A', 1)");
        execute(restore, "insert into MOV_MAG values ('B', 2)");
    }
}

// A writer that fails rolls the file's transaction back: the held transaction can then make
// nothing durable, and says so at its commit.
TEST_F(DbTransaction, AHeldTransactionDoomedByAWritersRollbackRaisesAtItsCommit) {
    // The writer is released with its transaction open, which rolls back the shared transaction.
    // held.commit then raises, and the counter stays 57.
    HeldTransaction held;
    held.begin(connectionString(archive));
    {
        Connection writer = open(archive);
        writer.BeginTrans();
        execute(writer, "update CONTATORI set Progr_Mov_Mag = 0");
    }
    EXPECT_EQ(errorNumberOf([&] { held.commit(); }), errc::TransactionAborted);
    EXPECT_EQ(counter(), "57");
}

// second's rollback dooms first, whose own rollback is then accepted quietly and ends its
// transaction, so another rollback raises NoTransaction.
TEST_F(DbTransaction, TheRollbackOfADoomedConnectionDoesNothing) {
    Connection first = open(archive);
    Connection second = open(archive);
    first.BeginTrans();
    second.BeginTrans();
    execute(second, "delete * from MOV_MAG");
    second.RollbackTrans();
    EXPECT_NO_THROW(first.RollbackTrans());
    EXPECT_EQ(errorNumberOf([&] { first.RollbackTrans(); }), errc::NoTransaction);
    EXPECT_EQ(movements(), "2");
}

// The reader wrote nothing and is closed after the writer's commit, and the committed counter of 1
// stays.
TEST_F(DbTransaction, AParticipantThatOnlyReadLeavesTheOthersWorkAlone) {
    Connection reader = open(archive);
    Connection writer = open(archive);
    reader.BeginTrans();
    writer.BeginTrans();
    execute(writer, "update CONTATORI set Progr_Mov_Mag = 1");
    writer.CommitTrans();
    reader.Close();  // its open transaction held no changes
    EXPECT_EQ(counter(), "1");
}

// The recordset update and the delete both sit in the open transaction, and releasing the
// connection rolls both back.
TEST_F(DbTransaction, ReleasingAConnectionRollsBackItsTransaction) {
    {
        Connection connection = open(archive);
        connection.BeginTrans();
        Recordset counters;
        counters.Open("CONTATORI", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
        counters.SetField("Progr_Mov_Mag", Value(0));
        counters.Update();
        execute(connection, "delete * from MOV_MAG");
    }
    EXPECT_EQ(movements(), "2");
    EXPECT_EQ(counter(), "57");
}

// While one connection holds a transaction, another outside it cannot write: an action query and a
// recordset Update both raise Locked. Reading still works, giving the sum 1 + 2 = 3.
TEST_F(DbTransaction, AWriteOutsideTheTransactionOfAnotherConnectionIsLocked) {
    Connection inside = open(archive);
    Connection outside = open(archive);
    inside.BeginTrans();
    EXPECT_EQ(errorTextOf([&] { execute(outside, "delete * from MOV_MAG"); }), "Could not update; currently locked.");
    Recordset table;
    table.Open("MOV_MAG", outside, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    table.SetField("Qta", Value(5));
    EXPECT_EQ(errorNumberOf([&] { table.Update(); }), errc::Locked);
    // Reading stays possible.
    Recordset sum;
    sum.Open("select sum(Qta) as Q from MOV_MAG", outside, CursorType::ForwardOnly, LockType::ReadOnly,
             CommandType::Text);
    EXPECT_EQ(sum.Field("Q"), Value(3.0));
    inside.CommitTrans();
}

// Without BeginTrans each write is durable at once: the added row makes 3 movements.
TEST_F(DbTransaction, AWriteOutsideATransactionIsDurableAtOnce) {
    Connection connection = open(archive);
    Recordset table;
    table.Open("MOV_MAG", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    table.AddNew();
    table.SetField("CodArt", Value("N"));
    table.Update();
    EXPECT_EQ(movements(), "3");
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 1");
    EXPECT_EQ(counter(), "1");
}

// Whichever commits first, the file is unchanged until the other commits. Rows pile up across
// rounds: round one goes 2 to 3 and 57 to 58, and round two 3 to 4 and 58 to 59.
TEST_F(DbTransaction, EitherCommitOrderMakesBothDurableAtTheLaterCommit) {
    for (const bool firstCommitsFirst : {true, false}) {
        SCOPED_TRACE(firstCommitsFirst ? "first, then second" : "second, then first");
        Connection first = open(archive);
        Connection second = open(archive);
        first.BeginTrans();
        second.BeginTrans();
        execute(first, "insert into MOV_MAG values ('C', 3)");
        execute(second, "update CONTATORI set Progr_Mov_Mag = Progr_Mov_Mag + 1");
        (firstCommitsFirst ? first : second).CommitTrans();
        EXPECT_EQ(movements(), firstCommitsFirst ? "2" : "3");
        (firstCommitsFirst ? second : first).CommitTrans();
        EXPECT_EQ(movements(), firstCommitsFirst ? "3" : "4");
        EXPECT_EQ(counter(), firstCommitsFirst ? "58" : "59");
    }
}

// first's rollback dooms second and undoes its counter write, so the open recordset rereads 57.
// Closing the doomed connection raises nothing and closes its recordset.
TEST_F(DbTransaction, ADoomedConnectionClosesQuietlyWithItsRecordsets) {
    Connection first = open(archive);
    Connection second = open(archive);
    first.BeginTrans();
    second.BeginTrans();
    Recordset counters;
    counters.Open("CONTATORI", second, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    counters.SetField("Progr_Mov_Mag", Value(1));
    counters.Update();
    execute(first, "delete * from MOV_MAG");
    first.RollbackTrans();
    EXPECT_EQ(counters.Field("Progr_Mov_Mag"), Value(57LL));  // the rollback took its write too
    EXPECT_NO_THROW(second.Close());
    EXPECT_EQ(counters.State(), ObjectState::Closed);
    EXPECT_EQ(movements(), "2");
    EXPECT_EQ(counter(), "57");
}

// A trigger that makes the engine roll the whole transaction back by itself, as it does on some
// failures (a full disk, an I/O error).
constexpr const char* kRollingBackTrigger =
    "CREATE TRIGGER refuse BEFORE INSERT ON MOV_MAG WHEN NEW.CodArt = 'BOOM' "
    "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END";

// The trigger is installed through a separate SQLite handle. When second's BOOM insert fires it,
// the engine rolls the shared transaction back, so first's next write and both commits raise
// TransactionAborted, and the file keeps 2 and 57.
TEST_F(DbTransaction, ATransactionTheEngineRolledBackByItselfDoomsEveryParticipant) {
    {
        sqlite::Database db(hostPath(archive), sqlite::Database::Mode::ReadWrite);
        db.exec(kRollingBackTrigger);
    }
    Connection first = open(archive);
    Connection second = open(archive);
    first.BeginTrans();
    second.BeginTrans();
    execute(first, "delete * from MOV_MAG");
    EXPECT_NE(errorNumberOf([&] { execute(second, "insert into MOV_MAG values ('BOOM', 1)"); }), 0);
    // Nothing written after that may become durable on its own.
    EXPECT_EQ(errorNumberOf([&] { execute(first, "update CONTATORI set Progr_Mov_Mag = 0"); }),
              errc::TransactionAborted);
    EXPECT_EQ(errorNumberOf([&] { second.CommitTrans(); }), errc::TransactionAborted);
    EXPECT_EQ(errorNumberOf([&] { first.CommitTrans(); }), errc::TransactionAborted);
    EXPECT_EQ(movements(), "2");
    EXPECT_EQ(counter(), "57");
    // Both start afresh.
    first.BeginTrans();
    execute(first, "update CONTATORI set Progr_Mov_Mag = 1");
    first.CommitTrans();
    EXPECT_EQ(counter(), "1");
}

// Action SQL handed to Recordset::Open raises NotUpdatable, and both movements remain.
TEST_F(DbTransaction, AnActionQueryOpenedAsARecordsetIsRefused) {
    Connection connection = open(archive);
    Recordset action;
    EXPECT_EQ(errorNumberOf([&] {
                  action.Open("delete * from MOV_MAG", connection, CursorType::ForwardOnly, LockType::ReadOnly,
                              CommandType::Text);
              }),
              errc::NotUpdatable);
    EXPECT_EQ(movements(), "2");
}

// Another process reading the file: it holds a shared lock until it lets go, so no commit can
// finish meanwhile.
class OtherReader {
public:
    // The SELECT inside BEGIN takes a shared lock on the file, held until the destructor's COMMIT.
    explicit OtherReader(const std::filesystem::path& file) : db_(file, sqlite::Database::Mode::ReadOnly) {
        db_.exec("BEGIN; SELECT count(*) FROM sqlite_master;");
    }
    ~OtherReader() { db_.exec("COMMIT"); }
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;

private:
    sqlite::Database db_;
};

// The commit that ends the shared transaction waits for readers in other processes (on the test's
// clock); when they still hold the file, it raises 3218 and nothing of the transaction stays,
// whether a writer commits last or a participant that only read ends it after the writer.
TEST_F(DbTransaction, ACommitThatCannotFinishRaisesAndLeavesTheFileAsItWas) {
    // The writer sets 6 while another handle holds a shared lock. Whether the writer's commit or
    // the reader's Close ends the shared transaction, it cannot finish and raises Locked, and the
    // file keeps 57. The writer is left outside any transaction and rereads 57 through its own
    // connection.
    for (const bool readerEndsIt : {false, true}) {
        SCOPED_TRACE(readerEndsIt ? "a reader ends it" : "the writer ends it");
        Connection writer = open(archive);
        Connection reader = open(archive);
        reader.BeginTrans();
        writer.BeginTrans();
        execute(writer, "update CONTATORI set Progr_Mov_Mag = 6");
        {
            OtherReader other(hostPath(archive));
            if (readerEndsIt) {
                writer.CommitTrans();
                EXPECT_EQ(errorNumberOf([&] { reader.Close(); }), errc::Locked);
                // Close leaves the reader closed even though it raised.
                EXPECT_EQ(reader.State(), ObjectState::Closed);
            } else {
                reader.CommitTrans();
                EXPECT_EQ(errorNumberOf([&] { writer.CommitTrans(); }), errc::Locked);
            }
        }
        EXPECT_FALSE(writer.inTransaction());
        EXPECT_EQ(counter(), "57");
        Recordset counters;
        counters.Open("CONTATORI", writer, CursorType::Keyset, LockType::ReadOnly, CommandType::Table);
        EXPECT_EQ(counters.Field("Progr_Mov_Mag"), Value(57LL));
    }
}

}  // namespace
}  // namespace riapri::db::test
