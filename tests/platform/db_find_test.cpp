/*
 * Checks Recordset::Find on a small ANAG_ART table, through a table-type recordset opened by name
 * and a keyset recordset opened from select text. SetUp builds the file and opens one connection,
 * and everyKind opens both kinds afresh on each call. The cases check that criteria match the way
 * the database compares values: NOCASE text, dates in several spellings, and numbers by value.
 * Unreadable criteria raise InvalidArgument or ItemNotFound, and a forward-only recordset refuses
 * Find. Searches see rows added, changed or rolled back through this connection, another
 * connection or another process, while a keyset keeps the rows it opened with.
 */
#include <gtest/gtest.h>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

class DbFind : public DbTest {
protected:
    void SetUp() override {
        // Each row covers an edge case. 'ART1' and 'art1' differ only in ASCII case, so under
        // NOCASE the first inserted wins. 'L''ORO' holds an apostrophe. 'ÀRT' has a letter that
        // NOCASE does not fold. The NULL code row can be reached only through another column. Dal
        // mixes midnight datetimes with NULL.
        archive = makeDatabase(
            "CREATE TABLE ANAG_ART (CodArt TEXT COLLATE NOCASE, DescrArt TEXT, Pezzi INTEGER, Dal DATETIME);"
            "INSERT INTO ANAG_ART VALUES ('ART1', 'uno', 10, '2024-01-01 00:00:00');"
            "INSERT INTO ANAG_ART VALUES ('L''ORO', 'oro', 20, '2023-12-31 00:00:00');"
            "INSERT INTO ANAG_ART VALUES ('art1', 'uno bis', 30, NULL);"
            "INSERT INTO ANAG_ART VALUES ('ÀRT', 'accento', 40, NULL);"
            "INSERT INTO ANAG_ART VALUES (NULL, 'senza codice', 50, NULL);");
        // Every recordset that everyKind opens uses this connection, so the tests that write
        // through it are seen by the same searches.
        connection = open(archive);
    }

    // Each kind of recordset that has Find, all with the column CodArt.
    std::vector<std::pair<std::string, Recordset>> everyKind() {
        // Both recordsets are opened on each call, so each loop over the kinds starts from
        // recordsets that earlier steps have not moved.
        std::vector<std::pair<std::string, Recordset>> out;
        out.emplace_back("table", Recordset());
        out.back().second.Open("ANAG_ART", connection, CursorType::Static, LockType::Pessimistic, CommandType::Table);
        out.emplace_back("keyset", Recordset());
        out.back().second.Open("select * from ANAG_ART", connection, CursorType::Keyset, LockType::Optimistic,
                               CommandType::Text);
        return out;
    }

    // Takes the connection as a parameter so that a test can write through a second connection to
    // the same file.
    void execute(Connection& on, const std::string& sql) {
        Command command;
        command.setActiveConnection(on);
        command.setCommandText(sql);
        command.Execute();
    }

    std::string archive;
    Connection connection;
};

TEST_F(DbFind, FindsTheFirstMatchFromTheFirstRowAsTheDatabaseCompares) {
    struct Case {
        const char* criteria;
        const char* description;  // of the row found, or "" for none
    };
    // Worked cases: 'ART1 ' with a trailing blank finds nothing, because text is not trimmed.
    // '30.0', '3e1' and the quoted '40' all match integer rows by value. '#12/31/2023 10:00#'
    // misses because the stored time is midnight. The day-first '31/12/2023' and the month-first
    // '12/31/2023' both reach the 2023-12-31 row.
    const Case cases[] = {
        {"CodArt='ART1'", "uno"},
        {"CodArt='art1'", "uno"},      // without regard to case, the first of two
        {"CodArt = 'l''oro'", "oro"},  // apostrophe doubled, blanks around '='
        {"[CodArt]=\"L'ORO\"", "oro"},
        {"codart='àrt'", ""},  // only ASCII letters fold, as in the database
        {"CodArt='ÀRT'", "accento"},
        {"CodArt='ART'", ""},
        {"CodArt='ART1 '", ""},
        {"Pezzi=30", "uno bis"},
        {"Pezzi = 30.0", "uno bis"},
        {"Dal=#12/31/2023#", "oro"},
        {"Dal='2024-01-01'", "uno"},
        {"Dal='31/12/2023'", "oro"},  // date text, day first
        {"Dal='12/31/2023'", "oro"},  // the other way round when only that reads as a date
        {"Dal=#1/1/2024 00:00:00#", "uno"},
        {"Dal = # 12/31/2023 #", "oro"},
        {"Dal=#12/31/2023 10:00#", ""},
        {"  DescrArt = 'uno bis'  ", "uno bis"},
        {"DescrArt='uno bis '", ""},
        {"Pezzi=-30", ""},
        {"Pezzi=3e1", "uno bis"},
        {"Pezzi='40'", "accento"},
        {"CodArt=''", ""},
    };
    // The vector returned by everyKind is a temporary that the range-for keeps alive for the whole
    // loop.
    for (auto& [kind, rs] : everyKind()) {
        for (const Case& c : cases) {
            // MoveFirst followed by MoveNext leaves the recordset on the second row. A case whose
            // match is the first row, such as 'ART1' giving "uno", would then fail if Find started
            // from the current row.
            rs.MoveFirst();
            rs.MoveNext();  // the search starts from the first row wherever the recordset stands
            rs.Find(c.criteria);
            if (*c.description == '\0') {
                EXPECT_TRUE(rs.IsEOF()) << kind << ": " << c.criteria;
            } else {
                // ASSERT ends the case before Field is read, because a recordset at EOF has no
                // current row to read.
                ASSERT_FALSE(rs.IsEOF()) << kind << ": " << c.criteria;
                EXPECT_EQ(rs.Field("DescrArt").toText(), c.description) << kind << ": " << c.criteria;
            }
        }
    }
}

TEST_F(DbFind, RowsReadAtOpenAreWalkedNotSearched) {
    Recordset rs;
    // A forward-only, read-only recordset is read in full at open. Find on it raises NotUpdatable
    // instead of searching.
    rs.Open("select CodArt, DescrArt from ANAG_ART", connection, CursorType::ForwardOnly, LockType::ReadOnly,
            CommandType::Text);
    EXPECT_EQ(errorNumberOf([&] { rs.Find("CodArt='ART1'"); }), errc::NotUpdatable);
    // The refused Find leaves the recordset on its first row, "uno".
    EXPECT_EQ(rs.Field("DescrArt").toText(), "uno");
}

TEST_F(DbFind, RefusesCriteriaItCannotRead) {
    for (auto& [kind, rs] : everyKind()) {
        // A column that the recordset lacks gives ItemNotFound, which is kept apart from the
        // malformed criteria below.
        EXPECT_EQ(errorNumberOf([&] { rs.Find("Nope='x'"); }), errc::ItemNotFound) << kind;
        // Each entry breaks the single "column = literal" shape. Some lack an operator or a value.
        // Some leave a quote or bracket unclosed. Others use an operator other than '=', give text
        // without quotes, name month 13, chain with 'and' or 'like', or write a decimal comma.
        for (const char* bad :
             {"CodArt", "CodArt='x", "CodArt>'x'", "CodArt=x", "='x'", "CodArt=#13/13/2023#", "CodArt>='x'",
              "CodArt<>'x'", "CodArt='x' and Pezzi=1", "Pezzi=1,5", "CodArt='x''", "[CodArt='x'", "CodArt like 'x'"}) {
            EXPECT_EQ(errorNumberOf([&] { rs.Find(bad); }), errc::InvalidArgument) << kind << ": " << bad;
        }
    }
}

TEST_F(DbFind, SeesChangesMadeAfterItsFirstSearch) {
    Recordset rs;
    rs.Open("ANAG_ART", connection, CursorType::Static, LockType::Pessimistic, CommandType::Table);
    // This first search happens before any change, so every later Find must see changes made after
    // it.
    rs.Find("CodArt='NEW1'");
    EXPECT_TRUE(rs.IsEOF());

    // Through another connection on the same handle.
    Connection other = open(archive);
    // The row goes in through the second connection, and the next Find on rs must still reach it.
    execute(other, "insert into ANAG_ART (CodArt, DescrArt) values ('NEW1', 'nuovo')");
    rs.Find("CodArt='NEW1'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field("DescrArt").toText(), "nuovo");

    // Through this recordset: a changed code is found under its new value only.
    rs.SetField("CodArt", Value("NEW2"));
    rs.Update();
    // After the code is changed, the old value matches nothing and the new one matches without
    // regard to case.
    rs.Find("CodArt='NEW1'");
    EXPECT_TRUE(rs.IsEOF());
    rs.Find("CodArt='new2'");
    EXPECT_FALSE(rs.IsEOF());
    // A row added by this recordset is found at once.
    rs.AddNew();
    rs.SetField("CodArt", Value("NEW3"));
    rs.SetField("DescrArt", Value("aggiunto"));
    rs.Update();
    rs.MoveFirst();
    rs.Find("CodArt='NEW3'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field("DescrArt").toText(), "aggiunto");
    // Own writes to another column keep the index and the rows it points at.
    rs.Find("CodArt='ART1'");
    rs.SetField("Pezzi", Value(99));
    rs.Update();
    rs.Find("CodArt='L''ORO'");
    // L'ORO still holds 20, so the write to Pezzi reached only the ART1 row.
    EXPECT_EQ(rs.Field("Pezzi"), Value(20LL));

    // By another process, through a handle of its own.
    commitPendingWrites();
    {
        // The block closes the outside handle before rs searches again.
        sqlite::Database outside(hostPath(archive), sqlite::Database::Mode::ReadWrite);
        outside.exec("UPDATE ANAG_ART SET CodArt='FUORI' WHERE DescrArt='oro'");
    }
    rs.Find("CodArt='L''ORO'");
    EXPECT_TRUE(rs.IsEOF());
    rs.Find("CodArt='fuori'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field("DescrArt").toText(), "oro");
}

TEST_F(DbFind, ForgetsWhatARolledBackTransactionHadChanged) {
    Recordset rs;
    rs.Open("ANAG_ART", connection, CursorType::Static, LockType::Pessimistic, CommandType::Table);
    // Counts the rows before the transaction, for comparison after the rollback.
    const long before = rs.RecordCount();
    connection.BeginTrans();
    rs.AddNew();
    rs.SetField("CodArt", Value("NEW1"));
    rs.Update();
    rs.Find("CodArt='ART1'");
    rs.SetField("CodArt", Value("CHANGED"));
    rs.Update();
    rs.Find("CodArt='NEW1'");
    ASSERT_FALSE(rs.IsEOF());
    rs.Find("CodArt='CHANGED'");
    ASSERT_FALSE(rs.IsEOF());
    // The row added inside the transaction raises the count by one.
    EXPECT_EQ(rs.RecordCount(), before + 1);
    connection.RollbackTrans();

    // After the rollback, neither the added row nor the changed code is found, ART1 has its old
    // description again, and the count is back to before.
    rs.Find("CodArt='NEW1'");
    EXPECT_TRUE(rs.IsEOF());
    rs.Find("CodArt='CHANGED'");
    EXPECT_TRUE(rs.IsEOF());
    rs.Find("CodArt='ART1'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field("DescrArt").toText(), "uno");
    EXPECT_EQ(rs.RecordCount(), before);
}

TEST_F(DbFind, AnUpdateThroughAnotherNameOfTheSameColumnRebuildsItsIndex) {
    Recordset rs;
    // The select shows CodArt twice, the second time under the name Codice.
    rs.Open("select CodArt, CodArt as Codice, DescrArt from ANAG_ART", connection, CursorType::Keyset,
            LockType::Optimistic, CommandType::Text);
    rs.Find("CodArt='L''ORO'");
    ASSERT_FALSE(rs.IsEOF());
    // Writing through the alias changes the same column, so the search on CodArt must drop the old
    // code and find the new one.
    rs.SetField("Codice", Value("ARGENTO"));
    rs.Update();
    rs.Find("CodArt='L''ORO'");
    EXPECT_TRUE(rs.IsEOF());
    rs.Find("CodArt='argento'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field("DescrArt").toText(), "oro");
}

TEST_F(DbFind, FindsARowAnotherProcessAddedAfterTheIndexWasBuilt) {
    Recordset rs;
    rs.Open("select CodArt, DescrArt from ANAG_ART", connection, CursorType::Keyset, LockType::ReadOnly,
            CommandType::Text);
    Recordset table;
    table.Open("ANAG_ART", connection, CursorType::Static, LockType::ReadOnly, CommandType::Table);
    // The table recordset searches once before the outside writes.
    table.Find("CodArt='ART1'");
    ASSERT_FALSE(table.IsEOF());
    {
        sqlite::Database outside(hostPath(archive), sqlite::Database::Mode::ReadWrite);
        outside.exec("INSERT INTO ANAG_ART (CodArt, DescrArt) VALUES ('ESTERNO', 'da fuori')");
        outside.exec("UPDATE ANAG_ART SET DescrArt='cambiato' WHERE CodArt='ART1'");
    }
    // The table walks every row, so it finds the new one; the keyset keeps the rows it had.
    table.Find("CodArt='esterno'");
    ASSERT_FALSE(table.IsEOF());
    EXPECT_EQ(table.Field("DescrArt").toText(), "da fuori");
    rs.Find("CodArt='ESTERNO'");
    EXPECT_TRUE(rs.IsEOF());
    // The keyset still holds its original rows but reads their current values, so it finds ART1 by
    // its new description.
    rs.Find("DescrArt='cambiato'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field("CodArt").toText(), "ART1");
}

TEST_F(DbFind, ASearchThatFindsNothingLeavesNoCurrentRow) {
    for (auto& [kind, rs] : everyKind()) {
        // Reaches the row whose CodArt is NULL through another column.
        rs.Find("DescrArt='senza codice'");
        ASSERT_FALSE(rs.IsEOF()) << kind;
        rs.Find("CodArt='nessuno'");
        EXPECT_TRUE(rs.IsEOF()) << kind;
        // After a search that finds nothing, Field raises NoCurrentRecord instead of returning
        // data.
        EXPECT_EQ(errorNumberOf([&] { rs.Field("CodArt"); }), errc::NoCurrentRecord) << kind;
        // A search from EOF still starts at the first row, so it finds "uno" and not "uno bis".
        rs.Find("CodArt='art1'");
        ASSERT_FALSE(rs.IsEOF()) << kind;
        EXPECT_EQ(rs.Field("DescrArt").toText(), "uno") << kind;
    }
}

}  // namespace
}  // namespace riapri::db::test
