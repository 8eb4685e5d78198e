/*
 * Checks what happens when recordsets, connections and commands are released, moved, move-assigned
 * or closed in different orders. everyKind opens a table recordset, a keyset recordset and a
 * forward-only aggregate recordset on a connection that the caller supplies. expectClosed checks
 * that a recordset reports Closed and that MoveFirst, Field and Close all raise ObjectClosed.
 * Closing or releasing a connection closes its recordsets, and moving it carries them to the new
 * owner. Edits that were never passed to Update are dropped, which readBack confirms by reading
 * the file.
 */
#include <gtest/gtest.h>

#include <optional>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

// Recordsets and connections released, moved and closed in every order the callers may use.
class DbLifetime : public DbTest {
protected:
    void SetUp() override {
        // The three rows in CodArt order, A1, B2 and C3 with values 1, 2 and 3, make the row
        // reached after each MoveNext predictable.
        archive = makeDatabase(
            "CREATE TABLE ANAG_ART (CodArt TEXT COLLATE NOCASE, Giacenza1 DOUBLE);"
            "INSERT INTO ANAG_ART VALUES ('A1', 1), ('B2', 2), ('C3', 3);");
    }

    // One recordset of each kind on a connection.
    static std::vector<std::pair<std::string, Recordset>> everyKind(Connection& on) {
        std::vector<std::pair<std::string, Recordset>> out;
        out.emplace_back("table", Recordset());
        out.back().second.Open("ANAG_ART", on, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
        out.emplace_back("keyset", Recordset());
        out.back().second.Open("select CodArt, Giacenza1 from ANAG_ART order by CodArt", on, CursorType::Keyset,
                               LockType::Optimistic, CommandType::Text);
        out.emplace_back("read at open", Recordset());
        // This recordset has no CodArt column, yet expectClosed still expects ObjectClosed from
        // Field("CodArt"). The closed check must therefore come before the column is looked up.
        out.back().second.Open("select sum(Giacenza1) as S from ANAG_ART", on, CursorType::ForwardOnly,
                               LockType::ReadOnly, CommandType::Text);
        return out;
    }

    static void expectClosed(Recordset& rs, const std::string& kind) {
        EXPECT_EQ(rs.State(), ObjectState::Closed) << kind;
        EXPECT_EQ(errorNumberOf([&] { rs.MoveFirst(); }), errc::ObjectClosed) << kind;
        EXPECT_EQ(errorNumberOf([&] { rs.Field("CodArt"); }), errc::ObjectClosed) << kind;
        // Closing a recordset that is already closed raises an error too.
        EXPECT_EQ(errorNumberOf([&] { rs.Close(); }), errc::ObjectClosed) << kind;
    }

    std::string archive;
};

TEST_F(DbLifetime, RecordsetsOutliveTheirReleasedConnectionAsClosedObjects) {
    std::vector<std::pair<std::string, Recordset>> recordsets;
    {
        Connection connection = open(archive);
        // The recordsets are moved into the outer vector, so they outlive the connection's scope.
        recordsets = everyKind(connection);
        recordsets[0].second.SetField("Giacenza1", Value(10));  // an edit the release drops
    }
    for (auto& [kind, rs] : recordsets) expectClosed(rs, kind);
    // Without an Update, the edit never reaches the file. The DOUBLE column reads back as "1.0".
    EXPECT_EQ(readBack(archive, "select Giacenza1 from ANAG_ART where CodArt='A1'"), "1.0");
}

TEST_F(DbLifetime, AMovedConnectionTakesItsRecordsetsAlong) {
    Connection first = open(archive);
    auto recordsets = everyKind(first);
    // The moved-from connection reports Closed, yet its recordsets go on reading through the new
    // owner.
    Connection moved = std::move(first);
    EXPECT_EQ(first.State(), ObjectState::Closed);
    EXPECT_EQ(moved.State(), ObjectState::Open);
    EXPECT_EQ(recordsets[1].second.Field("CodArt"), Value("A1"));
    recordsets[1].second.MoveNext();
    // Field names are looked up without regard to case, so "codart" works.
    EXPECT_EQ(recordsets[1].second.Field("codart"), Value("B2"));

    // Moving another open connection over it closes what it held before.
    Connection other = open(archive);
    Recordset ofOther;
    ofOther.Open("ANAG_ART", other, CursorType::Keyset, LockType::ReadOnly, CommandType::Table);
    // Move-assigning over an open connection closes that connection's own recordset. The
    // recordsets taken from first stay usable.
    other = std::move(moved);
    expectClosed(ofOther, "recordset of the overwritten connection");
    EXPECT_EQ(recordsets[0].second.Field("CodArt"), Value("A1"));
    // Closing the final owner closes every recordset that has been carried along with it.
    other.Close();
    for (auto& [kind, rs] : recordsets) expectClosed(rs, kind);
}

TEST_F(DbLifetime, ARecordsetReleasedMidWalkLeavesTheConnectionAndItsOthersWorking) {
    Connection connection = open(archive);
    // The optional lets the recordset be destroyed partway through the test while the connection
    // and the other recordset stay in use.
    std::optional<Recordset> walking(std::in_place);
    walking->Open("ANAG_ART", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    Recordset staying;
    staying.Open("select CodArt from ANAG_ART order by CodArt desc", connection, CursorType::Keyset, LockType::ReadOnly,
                 CommandType::Text);
    walking->MoveNext();
    // The edit is never updated, so releasing the recordset drops it and B2 stays 2.0 on disk.
    walking->SetField("Giacenza1", Value(20));
    walking.reset();
    // Ordered descending, so the first MoveNext goes from C3 to B2.
    staying.MoveNext();
    EXPECT_EQ(staying.Field("CodArt"), Value("B2"));
    connection.Close();
    expectClosed(staying, "the one left");
    EXPECT_EQ(readBack(archive, "select Giacenza1 from ANAG_ART where CodArt='B2'"), "2.0");
}

TEST_F(DbLifetime, AMovedRecordsetKeepsItsRowAndTheConnectionStillClosesIt) {
    Connection connection = open(archive);
    Recordset first;
    first.Open("ANAG_ART", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    first.MoveNext();
    // The moved recordset keeps the row it was on, B2.
    Recordset second = std::move(first);
    EXPECT_EQ(second.Field("CodArt"), Value("B2"));
    // Assigning over an open recordset closes the one it held.
    Recordset third;
    third.Open("select CodArt from ANAG_ART", connection, CursorType::Keyset, LockType::ReadOnly, CommandType::Text);
    // third's own recordset is closed first, then third takes over second's.
    third = std::move(second);
    EXPECT_EQ(third.Field("CodArt"), Value("B2"));
    // The connection still closes a recordset that has been moved twice.
    connection.Close();
    expectClosed(third, "moved twice");
    // Reopening a recordset closed by its connection works on a new connection.
    Connection again = open(archive);
    // Open works again on a recordset that its connection closed.
    third.Open("ANAG_ART", again, CursorType::Keyset, LockType::ReadOnly, CommandType::Table);
    EXPECT_EQ(third.Field("CodArt"), Value("A1"));
}

TEST_F(DbLifetime, ACommandBoundToAClosedOrMovedConnectionRefusesToRun) {
    Connection connection = open(archive);
    Command command;
    command.setActiveConnection(connection);
    command.setCommandText("delete * from ANAG_ART");
    Connection moved = std::move(connection);
    // A command bound to a moved-from connection raises ConnectionClosed without running. All
    // three rows stay in the table.
    EXPECT_EQ(errorNumberOf([&] { command.Execute(); }), errc::ConnectionClosed);
    EXPECT_EQ(readBack(archive, "select count(*) from ANAG_ART"), "3");
}

TEST_F(DbLifetime, ManyStatementsAtOnceNeverShareOnePreparedStatement) {
    // More distinct texts than the statement cache holds, with recordsets of the same text
    // walked in turns: each keeps its own place.
    Connection connection = open(archive);
    std::vector<Recordset> open;
    // 80 distinct statement texts, more than the cache holds, per the comment above.
    for (int i = 0; i < 80; ++i) {
        open.emplace_back();
        open.back().Open("select CodArt, " + std::to_string(i) + " as N from ANAG_ART order by CodArt", connection,
                         CursorType::Keyset, LockType::ReadOnly, CommandType::Text);
    }
    Recordset a;
    Recordset b;
    a.Open("select CodArt from ANAG_ART order by CodArt", connection, CursorType::Keyset, LockType::ReadOnly,
           CommandType::Text);
    // a and b share one text. If they shared one prepared statement, stepping b would also move a.
    b.Open("select CodArt from ANAG_ART order by CodArt", connection, CursorType::Keyset, LockType::ReadOnly,
           CommandType::Text);
    a.MoveNext();
    b.MoveNext();
    b.MoveNext();
    EXPECT_EQ(a.Field("CodArt"), Value("B2"));
    EXPECT_EQ(b.Field("CodArt"), Value("C3"));
    // Visits every seventh recordset, 0, 7, …, 77, which makes 12. After one MoveNext, each is on
    // B2 with its own N.
    for (int i = 0; i < 80; i += 7) {
        open[static_cast<std::size_t>(i)].MoveNext();
        EXPECT_EQ(open[static_cast<std::size_t>(i)].Field("N"), Value(static_cast<long long>(i)));
        EXPECT_EQ(open[static_cast<std::size_t>(i)].Field("CodArt"), Value("B2"));
    }
}

}  // namespace
}  // namespace riapri::db::test
