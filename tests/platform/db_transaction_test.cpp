#include <gtest/gtest.h>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

class DbTransaction : public DbTest {
protected:
    void SetUp() override {
        archive = makeDatabase(
            "CREATE TABLE MOV_MAG (CodArt TEXT, Qta DOUBLE); CREATE TABLE CONTATORI (Progr_Mov_Mag INTEGER);"
            "INSERT INTO MOV_MAG VALUES ('A', 1); INSERT INTO MOV_MAG VALUES ('B', 2);"
            "INSERT INTO CONTATORI VALUES (57);");
    }

    static void execute(Connection& on, const std::string& sql) {
        Command command;
        command.setActiveConnection(on);
        command.setCommandText(sql);
        command.Execute();
    }
    // What another process would read from the file now.
    std::string movements() const { return readFileNow(archive, "select count(*) from MOV_MAG"); }
    std::string counter() const { return readFileNow(archive, "select Progr_Mov_Mag from CONTATORI"); }

    std::string archive;
};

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
        EXPECT_FALSE(second.inTransaction());
        EXPECT_EQ(movements(), "2");
        EXPECT_EQ(counter(), "57");
        // The doomed connection starts afresh.
        second.BeginTrans();
        execute(second, "update CONTATORI set Progr_Mov_Mag = 3");
        second.CommitTrans();
        EXPECT_EQ(counter(), "3");
        execute(second, "update CONTATORI set Progr_Mov_Mag = 57");
    }
}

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

TEST_F(DbTransaction, WritesOutsideATransactionAreDurableAfterTheLastConnectionCloses) {
    {
        Connection connection = open(archive);
        Recordset table;
        table.Open("MOV_MAG", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
        for (int i = 0; i < 10; ++i) {
            table.AddNew();
            table.SetField("CodArt", Value("N"));
            table.SetField("Qta", Value(i));
            table.Update();
        }
    }
    EXPECT_EQ(movements(), "12");
    Connection reopened = open(archive);
    Recordset count;
    count.Open("select count(*) as N from MOV_MAG where CodArt='N'", reopened, CursorType::ForwardOnly,
               LockType::ReadOnly, CommandType::Text);
    EXPECT_EQ(count.Field("N"), Value(10LL));
}

TEST_F(DbTransaction, WritesOutsideATransactionAreCommittedInBatchesWhileTheConnectionStaysOpen) {
    Connection connection = open(archive);
    Recordset table;
    table.Open("MOV_MAG", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    for (int i = 0; i < GatheredWritesMaxCount; ++i) {
        if (i == 1) {
            EXPECT_EQ(movements(), "2");  // the first write is gathered, not yet durable
        }
        table.AddNew();
        table.SetField("Qta", Value(i));
        table.Update();
    }
    EXPECT_EQ(movements(), std::to_string(2 + GatheredWritesMaxCount));
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 1");
    EXPECT_EQ(counter(), "57");  // gathered, not yet due
    engineClock.advance(GatheredWritesMaxAge);
    // The next use of the handle finds the batch due.
    Recordset reading;
    reading.Open("select * from MOV_MAG", connection, CursorType::ForwardOnly, LockType::ReadOnly, CommandType::Text);
    EXPECT_EQ(counter(), "1");
    // An explicit transaction first commits what was gathered before it.
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 59");
    connection.BeginTrans();
    EXPECT_EQ(counter(), "59");
    connection.RollbackTrans();
    EXPECT_EQ(counter(), "59");
}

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

TEST_F(DbTransaction, WritesOutsideATransactionGoOnAfterTheEngineRolledBackTheirBatch) {
    {
        sqlite::Database db(hostPath(archive), sqlite::Database::Mode::ReadWrite);
        db.exec(kRollingBackTrigger);
    }
    Connection connection = open(archive);
    execute(connection, "update CONTATORI set Progr_Mov_Mag = 1");
    EXPECT_NE(errorNumberOf([&] { execute(connection, "insert into MOV_MAG values ('BOOM', 1)"); }), 0);
    execute(connection, "insert into MOV_MAG values ('D', 4)");
    EXPECT_NO_THROW(commitPendingWrites());
    EXPECT_EQ(movements(), "3");
    // They are gathered again, not written one by one.
    execute(connection, "insert into MOV_MAG values ('E', 5)");
    EXPECT_EQ(movements(), "3");
    connection.Close();
    EXPECT_EQ(movements(), "4");
}

TEST_F(DbTransaction, AnActionQueryOpenedAsARecordsetIsAWriteLikeAnyOther) {
    Connection inside = open(archive);
    Connection outside = open(archive);
    inside.BeginTrans();
    Recordset action;
    EXPECT_EQ(errorNumberOf([&] {
                  action.Open("delete * from MOV_MAG", outside, CursorType::ForwardOnly, LockType::ReadOnly,
                              CommandType::Text);
              }),
              errc::Locked);
    inside.RollbackTrans();
    EXPECT_EQ(movements(), "2");
    // Outside any transaction it is gathered with the other writes.
    action.Open("delete * from MOV_MAG", outside, CursorType::ForwardOnly, LockType::ReadOnly, CommandType::Text);
    EXPECT_EQ(movements(), "2");
    outside.Close();
    inside.Close();
    EXPECT_EQ(movements(), "0");
}

}  // namespace
}  // namespace riapri::db::test
