/*
 * Exercises the recordset layer against a three-row table that is built fresh for each test. Rows
 * are opened by table name or by SQL text, walked with the move methods, read by name or by column
 * place, and edited through SetField, AddNew and Update. Anything that must reach the file is
 * checked past the layer with readBack on a handle of its own. change runs SQL on the same
 * connection to alter rows behind an open recordset. Failures are compared by error number through
 * errorNumberOf, so each case names the exact error the layer raises.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

// Rows go in as B2, A1, C3, so a walk in stored order differs from a sorted query. A1 holds null
// in every optional column, and its Giacenza1 of 0 keeps it out of the Giacenza1 > 0 queries
// below.
constexpr const char* kArticles =
    "CREATE TABLE ANAG_ART (CodArt TEXT COLLATE NOCASE NOT NULL, DescrArt TEXT COLLATE NOCASE, Giacenza1 DOUBLE,"
    " Giacenza2 DOUBLE, Attivo YESNO, Creato DATETIME, Ora DATETIME, Pezzi INTEGER, Blob);"
    "INSERT INTO ANAG_ART VALUES ('B2', 'Bullone', 5, -1.5, 1, '2023-12-31 10:00:00', '08:15:00', 7, 'x');"
    "INSERT INTO ANAG_ART VALUES ('A1', NULL, 0, NULL, 0, NULL, NULL, NULL, NULL);"
    "INSERT INTO ANAG_ART VALUES ('C3', 'Chiave', 2.25, 0, 1, '2024-01-01 00:00:00', NULL, -3, 4);";

// Each test gets its own archive file and an open connection to it; the archive path is kept so
// readBack can open the same file directly.
class DbRecordset : public DbTest {
protected:
    void SetUp() override {
        // makeDatabase must run first, since open needs the Windows path it answers.
        archive = makeDatabase(kArticles);
        connection = open(archive);
    }

    // Opens the whole table by name with a keyset cursor; the default optimistic lock makes it
    // updatable, and tests that only read pass ReadOnly.
    Recordset openTable(LockType lock = LockType::Optimistic) {
        Recordset rs;
        rs.Open("ANAG_ART", connection, CursorType::Keyset, lock, CommandType::Table);
        return rs;
    }
    // Defaults to a read-only keyset recordset, so tests that update through a query must ask for
    // Optimistic explicitly.
    Recordset openQuery(const std::string& sql, CursorType cursor = CursorType::Keyset,
                        LockType lock = LockType::ReadOnly) {
        Recordset rs;
        rs.Open(sql, connection, cursor, lock, CommandType::Text);
        return rs;
    }
    // Collects a column as text from the first row to EOF, writing nulls as <null>, and leaves the
    // recordset at EOF. It returns empty without moving when already at EOF, since MoveFirst on an
    // empty recordset raises NoCurrentRecord.
    static std::vector<std::string> column(Recordset& rs, const std::string& name) {
        std::vector<std::string> out;
        if (rs.IsEOF()) return out;
        rs.MoveFirst();
        while (!rs.IsEOF()) {
            const Value value = rs.Field(name);
            out.push_back(value.isNull() ? "<null>" : value.toText());
            rs.MoveNext();
        }
        return out;
    }
    // Runs SQL through the layer on the fixture's own connection, so open recordsets see it as a
    // change made by this program after they were opened.
    void change(const std::string& sql) {
        Command command;
        command.setActiveConnection(connection);
        command.setCommandText(sql);
        command.Execute();
    }

    std::string archive;
    Connection connection;
};

// Field names match in any letter case, and each value takes the kind its declared type implies.
// DOUBLE gives doubles even for the stored 5, YESNO gives a bool, and DATETIME text gives a date
// or a time of day. INTEGER gives a 64-bit integer, and the untyped Blob column gives text.
TEST_F(DbRecordset, ValuesFollowTheDeclaredTypes) {
    Recordset rs = openTable(LockType::ReadOnly);
    EXPECT_EQ(rs.Field("codart"), Value("B2"));
    EXPECT_EQ(rs.Field("Giacenza1"), Value(5.0));
    EXPECT_EQ(rs.Field("GIACENZA2"), Value(-1.5));
    EXPECT_EQ(rs.Field("Attivo"), Value(true));
    EXPECT_EQ(rs.Field("Creato"), Value(DateTime{2023, 12, 31, 10, 0, 0, false}));
    EXPECT_EQ(rs.Field("Ora"), Value(DateTime::timeOfDay(8, 15, 0)));
    EXPECT_EQ(rs.Field("Pezzi"), Value(7LL));
    EXPECT_EQ(rs.Field("Blob"), Value("x"));
    // The second stored row is A1: its nulls stay null, while its YESNO 0 reads as false.
    rs.MoveNext();
    EXPECT_TRUE(rs.Field("DescrArt").isNull());
    EXPECT_TRUE(rs.Field("Creato").isNull());
    EXPECT_EQ(rs.Field("Attivo"), Value(false));
}

// A column's place, found once, reaches the same value as its name, for reading and writing,
// on every kind of recordset; a place no column has is refused as an unknown name is.
TEST_F(DbRecordset, AColumnByItsPlaceIsTheColumnByItsName) {
    // Both cursor kinds must answer the same place, and FieldIndex is asked in another letter case
    // than the query spells.
    for (const CursorType cursor : {CursorType::Keyset, CursorType::ForwardOnly}) {
        SCOPED_TRACE(static_cast<int>(cursor));
        Recordset rs = openQuery("select CodArt, Giacenza1 from ANAG_ART order by CodArt", cursor);
        // GIACENZA1 is place 1 of the two selected columns. Place 2 is past the end and -1 is
        // before it, so both raise ItemNotFound, like Giacenza2, which the query did not select.
        const int stock = rs.FieldIndex("GIACENZA1");
        EXPECT_EQ(rs.Field(stock).toText(), rs.Field("Giacenza1").toText());
        EXPECT_EQ(errorNumberOf([&] { rs.FieldIndex("Giacenza2"); }), errc::ItemNotFound);
        EXPECT_EQ(errorNumberOf([&] { rs.Field(2); }), errc::ItemNotFound);
        EXPECT_EQ(errorNumberOf([&] { rs.Field(-1); }), errc::ItemNotFound);
    }
    // Writing by place works on a table as well: the edit to the first row, B2, is read back from
    // the file as 8.5.
    Recordset table = openTable();
    const int stock = table.FieldIndex("giacenza2");
    table.SetField(stock, Value(8.5));
    table.Update();
    EXPECT_EQ(readBack(archive, "select Giacenza2 from ANAG_ART where CodArt = 'B2'"), "8.5");
    // ANAG_ART has nine columns, so place 99 is unknown.
    EXPECT_EQ(errorNumberOf([&] { table.SetField(99, Value(1.0)); }), errc::ItemNotFound);
}

// A table recordset keeps the insertion order B2, A1, C3 rather than sorting. Once the walk
// reaches EOF, both moving and reading raise NoCurrentRecord.
TEST_F(DbRecordset, TableSourceWalksRowsInStoredOrderAndCountsExactly) {
    Recordset rs = openTable();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(column(rs, "CodArt"), (std::vector<std::string>{"B2", "A1", "C3"}));
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(errorNumberOf([&] { rs.MoveNext(); }), errc::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs.Field("CodArt"); }), errc::NoCurrentRecord);
    // RecordCount follows the table after opening, so deleting A1 brings it from 3 to 2.
    change("delete * from ANAG_ART where CodArt='A1'");
    EXPECT_EQ(rs.RecordCount(), 2);
}

// The change comes after opening but before the walk, and the last row, C3, shows the new
// description through both a table and an aliased keyset query, so rows are fetched when visited.
TEST_F(DbRecordset, RowsAreReadWhenVisitedSoLaterChangesShow) {
    for (const bool byTable : {true, false}) {
        SCOPED_TRACE(byTable ? "table" : "keyset query");
        Recordset rs =
            byTable ? openTable() : openQuery("select CodArt, DescrArt as Nome from ANAG_ART order by CodArt");
        change("update ANAG_ART set DescrArt='changed " + std::string(byTable ? "t" : "q") + "' where CodArt='C3'");
        // The query's alias Nome is found as nome.
        const std::vector<std::string> names = column(rs, byTable ? "DescrArt" : "nome");
        EXPECT_EQ(names.back(), byTable ? "changed t" : "changed q");
    }
}

// A keyset query fixes its rows at open. With Giacenza1 > 0 it holds C3 and B2, and the D4
// inserted later is neither counted nor visited, though it matches.
TEST_F(DbRecordset, KeysetQueryKeepsItsRowsAndCountsExactly) {
    Recordset rs = openQuery("select CodArt from ANAG_ART where Giacenza1 > 0 order by CodArt desc");
    EXPECT_EQ(rs.RecordCount(), 2);
    change("insert into ANAG_ART (CodArt, Giacenza1) values ('D4', 9)");
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(column(rs, "CodArt"), (std::vector<std::string>{"C3", "B2"}));
    // A query matching nothing counts 0, starts at EOF and refuses MoveFirst; TOP is accepted in
    // query text.
    Recordset top = openQuery("select TOP 1 CodArt from ANAG_ART where CodArt='nothing'");
    EXPECT_EQ(top.RecordCount(), 0);
    EXPECT_TRUE(top.IsEOF());
    EXPECT_EQ(errorNumberOf([&] { top.MoveFirst(); }), errc::NoCurrentRecord);
}

// The keyset holds A1, B2 and C3. B2 is deleted before the walk reaches it, so its place has no
// current record, yet the next move still reaches C3.
TEST_F(DbRecordset, ARowDeletedBeforeItsVisitHasNoCurrentRecord) {
    Recordset rs = openQuery("select CodArt from ANAG_ART order by CodArt");
    change("delete * from ANAG_ART where CodArt='B2'");
    rs.MoveNext();
    EXPECT_EQ(errorNumberOf([&] { rs.Field("CodArt"); }), errc::NoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(rs.Field("CodArt"), Value("C3"));
}

// Forward-only and aggregate queries are read when opened. RecordCount answers -1 for
// forward-only, and the sum stays 7.25 (5 + 0 + 2.25) after every Giacenza1 is set to 100.
TEST_F(DbRecordset, AggregatesAndForwardOnlyQueriesAreReadAtOpen) {
    Recordset sum =
        openQuery("select sum(Giacenza1) as Totale from ANAG_ART where CodArt<>'x'", CursorType::ForwardOnly);
    EXPECT_EQ(sum.RecordCount(), -1);
    change("update ANAG_ART set Giacenza1 = 100");
    EXPECT_EQ(sum.Field("totale"), Value(7.25));
    // A sum over no rows is one row holding null, not an empty recordset.
    Recordset none =
        openQuery("select sum(Giacenza1) as Totale from ANAG_ART where CodArt='nothing'", CursorType::ForwardOnly);
    EXPECT_TRUE(none.Field("Totale").isNull());
    // A grouped keyset query counts its two groups. The false group, holding only A1, is expected
    // first, with count 1.
    Recordset grouped = openQuery("select Attivo, count(*) as N from ANAG_ART group by Attivo");
    EXPECT_EQ(grouped.RecordCount(), 2);
    EXPECT_EQ(grouped.Field("Attivo"), Value(false));
    EXPECT_EQ(grouped.Field("N"), Value(1LL));
}

// The text of the unknown-name error is checked once in full; the other checks compare numbers. A
// ReadOnly query refuses both SetField and AddNew.
TEST_F(DbRecordset, UnknownNamesAndReadOnlyRecordsets) {
    Recordset readOnly = openQuery("select CodArt from ANAG_ART");
    EXPECT_EQ(errorTextOf([&] { readOnly.Field("Giacenza1"); }),
              "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    EXPECT_EQ(errorNumberOf([&] { readOnly.SetField("CodArt", Value("Z")); }), errc::NotUpdatable);
    EXPECT_EQ(errorNumberOf([&] { readOnly.AddNew(); }), errc::NotUpdatable);
    // Even opened Optimistic, a query whose column is an aggregate is not updatable.
    Recordset sum = openQuery("select count(*) as N from ANAG_ART", CursorType::Keyset, LockType::Optimistic);
    EXPECT_EQ(errorNumberOf([&] { sum.SetField("N", Value(1)); }), errc::NotUpdatable);
    Recordset table = openTable();
    EXPECT_EQ(errorNumberOf([&] { table.SetField("Nope", Value(1)); }), errc::ItemNotFound);
    // A missing table raises TableNotFound whether named in query text or opened as a table. An
    // unknown column in query text raises MissingParameter, not ItemNotFound.
    EXPECT_EQ(errorNumberOf([&] { openQuery("select * from MISSING"); }), errc::TableNotFound);
    EXPECT_EQ(errorNumberOf([&] {
                  Recordset rs;
                  rs.Open("Missing_Table", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
              }),
              errc::TableNotFound);
    EXPECT_EQ(errorNumberOf([&] { openQuery("select Nope from ANAG_ART"); }), errc::MissingParameter);
}

TEST_F(DbRecordset, SetFieldAndUpdateWriteOneRowConvertedByColumnType) {
    Recordset rs = openTable();
    rs.SetField("DescrArt", Value(12.5));
    rs.SetField("Giacenza1", Value("3.75"));
    rs.SetField("giacenza2", Value(2));
    rs.SetField("Attivo", Value(false));
    rs.SetField("Creato", Value("01/02/2024"));
    rs.SetField("Ora", Value(DateTime::timeOfDay(9, 5, 30)));
    rs.SetField("Pezzi", Value(2.5));
    EXPECT_EQ(rs.Field("Giacenza1"), Value(3.75));  // the edit shows before it is stored
    rs.Update();
    // Prefixes SQLite's storage class to the stored text, so a real 2.0 and an integer 2 read
    // apart.
    auto stored = [&](const std::string& column) {
        return readBack(archive,
                        "select typeof(" + column + ") || ':' || " + column + " from ANAG_ART where CodArt='B2'");
    };
    EXPECT_EQ(stored("DescrArt"), "text:12.5");
    EXPECT_EQ(stored("Giacenza1"), "real:3.75");
    EXPECT_EQ(stored("Giacenza2"), "real:2.0");
    EXPECT_EQ(stored("Attivo"), "integer:0");
    EXPECT_EQ(stored("Creato"), "text:2024-02-01 00:00:00");
    EXPECT_EQ(stored("Ora"), "text:09:05:30");
    EXPECT_EQ(stored("Pezzi"), "integer:2");
    // The stored midnight reads back equal to a plain date.
    EXPECT_EQ(rs.Field("Creato"), Value(DateTime::date(2024, 2, 1)));
    // The other rows are untouched.
    EXPECT_EQ(readBack(archive, "select count(*) from ANAG_ART where Giacenza1 = 3.75"), "1");
}

// A row whose edits are all what it already stores is not written at all (its page is neither
// journalled nor written again); a trigger on the table shows which updates reached the file.
TEST_F(DbRecordset, AnUpdateThatStoresWhatTheRowHoldsWritesNothing) {
    // WRITTEN gets one row per update of ANAG_ART that reaches the file; the trigger is made
    // through a separate SQLite handle on the same file.
    change("create table WRITTEN (CodArt TEXT)");
    sqlite::Database(hostPath(archive), sqlite::Database::Mode::ReadWrite)
        .exec("create trigger NOTE after update on ANAG_ART begin insert into WRITTEN values (new.CodArt); end");
    // written says whether Update must reach the file, as the trigger shows.
    struct Edit {
        const char* article;
        const char* column;
        Value value;
        bool written;
    };
    // The first four match what the row stores once converted to the column, so nothing is
    // written. The last four differ in letter bytes despite NOCASE, in the bits of -0.0, in stored
    // type, or from null, so each is written.
    const Edit edits[] = {
        {"B2", "Giacenza1", Value(5.0), false},       // stored as the real 5
        {"B2", "Giacenza2", Value(-1.5), false},      //
        {"B2", "Pezzi", Value(7.0), false},           // a whole-number column stores 7
        {"B2", "DescrArt", Value("Bullone"), false},  //
        {"C3", "DescrArt", Value("chiave"), true},    // equal to the collation, not in its bytes
        {"A1", "Giacenza1", Value(-0.0), true},       // equal to 0, not in its bits
        {"C3", "Giacenza2", Value(0), true},          // the integer 0 is stored where the real 0 was
        {"A1", "Giacenza2", Value(0.0), true},        // a null becomes 0
    };
    // Each edit gets its own one-row keyset recordset, and WRITTEN is emptied after opening so
    // only the Update counts.
    for (const Edit& edit : edits) {
        Recordset rs = openQuery(std::string("select * from ANAG_ART where CodArt='") + edit.article + "'",
                                 CursorType::Keyset, LockType::Optimistic);
        change("delete from WRITTEN");
        rs.SetField(edit.column, edit.value);
        rs.Update();
        EXPECT_EQ(readBack(archive, "select count(*) from WRITTEN"), edit.written ? "1" : "0")
            << edit.article << " " << edit.column;
    }
    // The comparison is with the row as stored at the update, not as read before the edit:
    // outside a transaction, and inside one where this program wrote it since.
    for (const bool inTransaction : {false, true}) {
        // B2 reads 5 at open, then a change behind it stores 9. Setting 5 again must still be
        // written, because it is compared with the 9 in the file, and B2 reads back 5.0 with and
        // without a transaction.
        if (inTransaction) connection.BeginTrans();
        Recordset rs = openTable();
        EXPECT_EQ(rs.Field("Giacenza1"), Value(5.0));
        change("update ANAG_ART set Giacenza1 = 9 where CodArt = 'B2'");
        rs.SetField("Giacenza1", Value(5.0));
        rs.Update();
        if (inTransaction) connection.CommitTrans();
        EXPECT_EQ(readBack(archive, "select Giacenza1 from ANAG_ART where CodArt='B2'"), "5.0") << inTransaction;
    }
    // Among several edits, one change writes the row with all of them.
    Recordset rs = openTable();
    // Giacenza1 repeats the stored 5 but Giacenza2 changes to -2.5. Exactly one trigger row for B2
    // shows one write carried both edits.
    change("delete from WRITTEN");
    rs.SetField("Giacenza1", Value(5.0));
    rs.SetField("Giacenza2", Value(-2.5));
    rs.Update();
    EXPECT_EQ(readBack(archive, "select count(*) || ':' || max(CodArt) from WRITTEN"), "1:B2");
    EXPECT_EQ(readBack(archive, "select Giacenza2 from ANAG_ART where CodArt='B2'"), "-2.5");
}

// Refused values raise TypeMismatch at SetField: text that is no number, the empty string for
// INTEGER, text or the integer 12 for a DATETIME, a word that is no yes/no for YESNO, and a date
// for DOUBLE.
TEST_F(DbRecordset, WritesThatDoNotFitTheColumnAreTypeMismatches) {
    Recordset rs = openTable();
    struct Write {
        const char* column;
        Value value;
    };
    const Write refused[] = {{"Giacenza1", Value("tre")},     {"Pezzi", Value("")},
                             {"Creato", Value("not a date")}, {"Creato", Value(12)},
                             {"Attivo", Value("forse")},      {"Giacenza1", Value(DateTime::date(2024, 1, 1))}};
    for (const Write& write : refused) {
        EXPECT_EQ(errorNumberOf([&] { rs.SetField(write.column, write.value); }), errc::TypeMismatch) << write.column;
    }
    // Every refusal leaves the row unedited, so Update stores nothing and B2 still holds 5.0.
    rs.Update();  // nothing was accepted, so nothing to store
    EXPECT_EQ(readBack(archive, "select Giacenza1 from ANAG_ART where CodArt='B2'"), "5.0");
}

// After Update the added row is current and last in table order, so one MoveNext reaches EOF; the
// text 01/01/2024 is stored as midnight.
TEST_F(DbRecordset, AddNewAppendsARowThatBecomesCurrent) {
    Recordset rs = openTable();
    const long before = rs.RecordCount();
    rs.AddNew();
    rs.SetField("CodArt", Value("Z9"));
    rs.SetField("Giacenza1", Value(-4));
    rs.SetField("Creato", Value("01/01/2024"));
    rs.Update();
    EXPECT_EQ(rs.Field("CodArt"), Value("Z9"));
    EXPECT_EQ(rs.RecordCount(), before + 1);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(readBack(archive, "select Creato from ANAG_ART where CodArt='Z9'"), "2024-01-01 00:00:00");

    // On a keyset query the added row joins the fixed key set though it fails the where clause, so
    // the query counts A1 and Q1.
    Recordset keyset =
        openQuery("select CodArt, Giacenza1 from ANAG_ART where CodArt='A1'", CursorType::Keyset, LockType::Optimistic);
    keyset.AddNew();
    keyset.SetField("CodArt", Value("Q1"));
    keyset.Update();
    EXPECT_EQ(keyset.RecordCount(), 2);
    EXPECT_EQ(column(keyset, "CodArt"), (std::vector<std::string>{"A1", "Q1"}));
}

// Leaving a row by a move stores its pending edits as Update would, while Close drops them.
// Closing twice raises ObjectClosed, and the state stays Closed.
TEST_F(DbRecordset, MovingAwayFromAnEditedRowStoresItAndClosingDropsIt) {
    {
        Recordset rs = openTable();
        rs.SetField("DescrArt", Value("stored by moving"));
        rs.MoveNext();
        rs.SetField("DescrArt", Value("dropped by closing"));
        rs.Close();
        EXPECT_EQ(errorNumberOf([&] { rs.Close(); }), errc::ObjectClosed);
        EXPECT_EQ(rs.State(), ObjectState::Closed);
    }
    EXPECT_EQ(readBack(archive, "select DescrArt from ANAG_ART where CodArt='B2'"), "stored by moving");
    // A1 was the row whose edit Close dropped, so its description stays null.
    EXPECT_EQ(readBack(archive, "select DescrArt from ANAG_ART where CodArt='A1'"), "<null>");
    // AddNew followed by a move stores the new row as well.
    Recordset rs = openTable();
    // MoveFirst stores the pending new row just as it would an edited one.
    rs.AddNew();
    rs.SetField("CodArt", Value("NEW"));
    rs.MoveFirst();
    EXPECT_EQ(readBack(archive, "select count(*) from ANAG_ART where CodArt='NEW'"), "1");
}

// The keyset query reads progr_mov_mag under the alias Prossimo, and SetField names the alias in
// another case. The write reaches the real column as 41 + 1 = 42, leaving Altro at 7.
TEST_F(DbRecordset, UpdatesThroughAKeysetQueryReachTheTableUnderTheAliases) {
    change("create table CONTATORI (Progr_Mov_Mag INTEGER, Altro INTEGER)");
    change("insert into CONTATORI values (41, 7)");
    Recordset counters =
        openQuery("select progr_mov_mag as Prossimo from Contatori", CursorType::Keyset, LockType::Optimistic);
    counters.SetField("prossimo", Value(counters.Field("Prossimo").toInteger() + 1));
    counters.Update();
    EXPECT_EQ(readBack(archive, "select Progr_Mov_Mag || '/' || Altro from CONTATORI"), "42/7");
}

// The bracketed name opens table Vuota. With no rows there is nothing to move to or edit, but
// AddNew then Update stores a row that becomes current, making the count 1.
TEST_F(DbRecordset, AnEmptyTableHasNoCurrentRowButTakesNewOnes) {
    change("create table Vuota (a TEXT)");
    Recordset rs;
    rs.Open("[Vuota]", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(errorNumberOf([&] { rs.MoveFirst(); }), errc::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs.SetField("a", Value("x")); }), errc::NoCurrentRecord);
    rs.AddNew();
    rs.Update();  // a row of defaults
    EXPECT_FALSE(rs.IsEOF());
    EXPECT_TRUE(rs.Field("a").isNull());
    EXPECT_EQ(rs.RecordCount(), 1);
}

// A recordset left open at the end of its scope is closed without storing its pending edit, so B2
// keeps Bullone. Moving a recordset hands over the open state and leaves the source Closed.
TEST_F(DbRecordset, ReleasingAnOpenRecordsetClosesIt) {
    {
        Recordset rs = openTable();
        rs.SetField("DescrArt", Value("never stored"));
    }
    EXPECT_EQ(readBack(archive, "select DescrArt from ANAG_ART where CodArt='B2'"), "Bullone");
    Recordset moved = openTable();
    Recordset target = std::move(moved);
    EXPECT_EQ(target.State(), ObjectState::Open);
    EXPECT_EQ(moved.State(), ObjectState::Closed);
}

// order by 1 must still sort by the first selected column in a keyset query. The second where
// clause keeps all three rows: A1's null passes, and 7 and -3 are under 10.
TEST_F(DbRecordset, ANumberedOrderByKeepsItsMeaningInAKeysetQuery) {
    for (const char* sql : {"select CodArt, Pezzi from ANAG_ART order by 1",
                            "select CodArt from ANAG_ART where Pezzi is null or Pezzi < 10 order by 1 desc"}) {
        Recordset rs = openQuery(sql);
        std::vector<std::string> codes = column(rs, "CodArt");
        std::vector<std::string> sorted = codes;
        std::sort(sorted.begin(), sorted.end());
        // The expected order is the plain sort, reversed for the descending query.
        if (std::string(sql).find("desc") != std::string::npos) std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(codes.size(), 3u) << sql;
        EXPECT_EQ(codes, sorted) << sql;
    }
}

// Date text is read day-first, and month-first only when day-first is no date. 12/31/2023 has no
// month 31, so it is the last of December, while 13/13/2023 fits neither. The year 24 becomes
// 2024, ISO text passes as it is, a lone time stays a time of day, and 2023-02-30, 24:00 and the
// empty string are refused.
TEST_F(DbRecordset, DateTextIsReadDayFirstOrTheOtherWayRoundWhenOnlyThatIsADate) {
    struct Write {
        const char* text;
        const char* stored;  // nullptr when refused
    };
    const Write writes[] = {
        {"01/02/2024", "2024-02-01 00:00:00"},
        {"12/31/2023", "2023-12-31 00:00:00"},
        {"31/12/2023", "2023-12-31 00:00:00"},
        {"1/1/24", "2024-01-01 00:00:00"},
        {"31-12-2023 10:30", "2023-12-31 10:30:00"},
        {"2024-01-01", "2024-01-01 00:00:00"},
        {"2024-01-01 08:00:00", "2024-01-01 08:00:00"},
        {"8:15", "08:15:00"},
        {"08:15:30", "08:15:30"},
        {"13/13/2023", nullptr},
        {"2023-02-30", nullptr},
        {"24:00", nullptr},
        {"", nullptr},
    };
    Recordset rs = openTable();
    for (const Write& write : writes) {
        if (!write.stored) {
            EXPECT_EQ(errorNumberOf([&] { rs.SetField("Creato", Value(write.text)); }), errc::TypeMismatch)
                << write.text;
            continue;
        }
        // Each accepted write is stored at once, so the next text starts from a clean row.
        rs.SetField("Creato", Value(write.text));
        rs.Update();
        EXPECT_EQ(readBack(archive, "select Creato from ANAG_ART where CodArt='B2'"), write.stored) << write.text;
    }
}

// Text columns take numbers in short form (1e20 as 1E+20) and true as True. DOUBLE takes trimmed
// numeric text and true as -1, but refuses a decimal comma or trailing letters. INTEGER rounds
// "3.5" to 4. YESNO stores nonzero values and yes as 1 and refuses a date.
TEST_F(DbRecordset, ValuesWrittenIntoColumnsOfAnotherKindConvertAsTheRuntimeDoes) {
    struct Write {
        const char* column;
        Value value;
        const char* stored;  // typeof:value, or nullptr when refused with 13
    };
    const Write writes[] = {
        {"DescrArt", Value(3LL), "text:3"},
        {"DescrArt", Value(-0.5), "text:-0.5"},
        {"DescrArt", Value(1e20), "text:1E+20"},
        {"DescrArt", Value(true), "text:True"},
        {"DescrArt", Value(DateTime::date(2024, 1, 1)), "text:2024-01-01 00:00:00"},
        {"Giacenza1", Value(" 7 "), "real:7.0"},
        {"Giacenza1", Value(true), "real:-1.0"},
        {"Giacenza1", Value("1,5"), nullptr},
        {"Giacenza1", Value("12a"), nullptr},
        {"Pezzi", Value("3.5"), "integer:4"},
        {"Pezzi", Value(false), "integer:0"},
        {"Pezzi", Value("sette"), nullptr},
        {"Attivo", Value(true), "integer:1"},
        {"Attivo", Value(-1), "integer:1"},
        {"Attivo", Value("No"), "integer:0"},
        {"Attivo", Value("yes"), "integer:1"},
        {"Attivo", Value(0.0), "integer:0"},
        {"Attivo", Value(DateTime::date(2024, 1, 1)), nullptr},
    };
    Recordset rs = openTable();
    for (const Write& write : writes) {
        if (!write.stored) {
            EXPECT_EQ(errorNumberOf([&] { rs.SetField(write.column, write.value); }), errc::TypeMismatch)
                << write.column;
            continue;
        }
        rs.SetField(write.column, write.value);
        rs.Update();
        EXPECT_EQ(readBack(archive, std::string("select typeof(") + write.column + ") || ':' || " + write.column +
                                        " from ANAG_ART where CodArt='B2'"),
                  write.stored)
            << write.column;
    }
}

// A table dropped and made again, with its columns reordered and Sconto added, is read by its new
// layout both by name and by select *.
TEST_F(DbRecordset, ATableMadeAgainWithOtherColumnsIsReadByItsNewColumns) {
    change("create table Listino (Codice TEXT, Prezzo DOUBLE)");
    change("insert into Listino values ('A', 1.5)");
    {
        Recordset rs;
        rs.Open("Listino", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
        EXPECT_EQ(rs.Field("Prezzo"), Value(1.5));
        Recordset query = openQuery("select * from Listino");
        EXPECT_EQ(query.Field("Codice"), Value("A"));
    }
    change("drop table Listino");
    change("create table Listino (Prezzo DOUBLE, Sconto DOUBLE, Codice TEXT)");
    change("insert into Listino values (2.5, 0.1, 'B')");
    Recordset rs;
    rs.Open("Listino", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    EXPECT_EQ(rs.Field("Prezzo"), Value(2.5));
    EXPECT_EQ(rs.Field("Codice"), Value("B"));
    EXPECT_EQ(rs.Field("Sconto"), Value(0.1));
    Recordset query = openQuery("select * from Listino");
    EXPECT_EQ(query.Field("Codice"), Value("B"));
    EXPECT_EQ(query.Field("Sconto"), Value(0.1));
}

// A view and a WITHOUT ROWID table, opened by name or through query text, count exactly and read
// their rows. Even opened Optimistic, SetField on them raises NotUpdatable.
TEST_F(DbRecordset, ViewsAndTablesWithoutRowidsAreReadAtOnce) {
    change("create view Articoli as select CodArt, Pezzi from ANAG_ART");
    change("create table Aliquote (Codice TEXT PRIMARY KEY, Valore DOUBLE) without rowid");
    change("insert into Aliquote values ('22', 22), ('10', 10)");
    struct Source {
        const char* text;
        CommandType type;
        const char* column;
        long count;
    };
    const Source sources[] = {{"Articoli", CommandType::Table, "CodArt", 3},
                              {"[Aliquote]", CommandType::Table, "Codice", 2},
                              {"select * from Aliquote where Valore > 5", CommandType::Text, "Codice", 2},
                              {"select CodArt from Articoli", CommandType::Text, "CodArt", 3}};
    for (const Source& source : sources) {
        Recordset rs;
        rs.Open(source.text, connection, CursorType::Keyset, LockType::Optimistic, source.type);
        EXPECT_EQ(rs.RecordCount(), source.count) << source.text;
        EXPECT_FALSE(rs.Field(source.column).isNull()) << source.text;
        EXPECT_EQ(errorNumberOf([&] { rs.SetField(source.column, Value("x")); }), errc::NotUpdatable) << source.text;
    }
}

}  // namespace
}  // namespace riapri::db::test
