/*
 * Runs statements written in the archive's query dialect through Command and Recordset on a small
 * database built from kArchive, then checks the effect by reading the file back with readBack. The
 * statements use that dialect's forms, such as delete *, #m/d/yyyy# dates, bracketed names and the
 * true literal, and the tests expect them to act on the tables as written. Failures are checked by
 * their error numbers, and a text holding a second statement must run nothing at all.
 */
#include <gtest/gtest.h>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

// The archive tables the run's statements touch, as the suite declares them.
constexpr const char* kArchive =
    "CREATE TABLE MOV_MAG (CodArt TEXT COLLATE NOCASE, Dep TEXT COLLATE NOCASE, Qta DOUBLE, TipoMov TEXT COLLATE "
    "NOCASE);"
    "CREATE INDEX MOV_MAG_CodArt_Dep ON MOV_MAG (CodArt, Dep);"
    "INSERT INTO MOV_MAG VALUES ('X', '01', 5, 'CARICO'), ('x', '01', -2, 'SCARICO'), ('X', '02', 7, NULL),"
    " ('O''K', '01', 1.5, NULL), ('X', '1', 100, NULL);"
    "CREATE TABLE SCADENZIARIO (scadenza DATETIME, Nota TEXT);"
    "INSERT INTO SCADENZIARIO VALUES ('2023-12-30 23:59:59', 'gone'), ('2023-12-31 10:00:00', 'kept'),"
    " ('2023-12-31 00:00:00', 'kept'), (NULL, 'kept'), ('2024-02-01 00:00:00', 'kept'), ('2022-05-05 00:00:00', "
    "'gone');"
    "CREATE TABLE CAUSALI (Tipo_Causale TEXT, Nome_Tabella_Archiviazione_dati_documento TEXT, Attivazione_causale "
    "YESNO);"
    "INSERT INTO CAUSALI VALUES ('FT', 'FATTURE', 1), ('DD', 'DDT', 0), ('SP', 'SPESE', 1);"
    "CREATE TABLE \"T_A]B\" (a INTEGER); INSERT INTO \"T_A]B\" VALUES (1);";

class DbCommand : public DbTest {
protected:
    // Each test gets a fresh database and a connection opened on it; execute builds a new Command
    // bound to that connection for every statement.
    void SetUp() override {
        archive = makeDatabase(kArchive);
        connection = open(archive);
    }
    void execute(const std::string& sql) {
        Command command;
        command.setActiveConnection(connection);
        command.setCommandText(sql);
        command.Execute();
    }
    std::string archive;
    Connection connection;
};

TEST_F(DbCommand, TheDueDatePurgeDeletesOnlyWhatFellDueBeforeTheLastDay) {
    // #12/31/2023# is read month first; of the six rows only those before 2023-12-31 00:00:00 go,
    // here '2023-12-30 23:59:59' and '2022-05-05', while the NULL date stays, leaving 4.
    execute("DELETE * From scadenziario WHERE scadenza<#12/31/2023#;");
    // No row matches, so group_concat yields NULL, which readBack shows as <null>.
    EXPECT_EQ(readBack(archive, "select group_concat(Nota) from SCADENZIARIO where Nota<>'kept'"), "<null>");
    EXPECT_EQ(readBack(archive, "select count(*) from SCADENZIARIO"), "4");
}

TEST_F(DbCommand, TheStockSumReadsThroughTheRecordset) {
    struct Case {
        const char* code;
        const char* depot;
        Value expected;
    };
    // X/01 sums 5 and -2 because CodArt compares without case, giving 3; Dep '1' is a different
    // value from '01'; "O''K" is the SQL escape for O'K; X/03 matches nothing and sums to Null.
    const Case cases[] = {
        {"X", "01", Value(3.0)}, {"X", "02", Value(7.0)}, {"O''K", "01", Value(1.5)}, {"X", "03", Null}};
    for (const Case& c : cases) {
        Recordset sum;
        sum.Open(std::string("select sum(Qta) as QtaRecuperata from MOV_MAG where (MOV_MAG.CodArt='") + c.code +
                     "' and MOV_MAG.Dep ='" + c.depot + "')",
                 connection, CursorType::ForwardOnly, LockType::ReadOnly, CommandType::Text);
        // An aggregate always yields one row, even for X/03.
        EXPECT_NE(sum.RecordCount(), 0);
        EXPECT_EQ(sum.Field("QtaRecuperata"), c.expected) << c.code << " " << c.depot;
        sum.Close();
    }
}

TEST_F(DbCommand, TheActiveReasonsQueryAnswersUnderItsAlias) {
    Recordset reasons;
    reasons.Open(
        "select Tipo_Causale,Nome_Tabella_Archiviazione_dati_documento as tabella from CAUSALI where "
        "Attivazione_causale=true",
        connection, CursorType::Keyset, LockType::ReadOnly, CommandType::Text);
    // true matches the YESNO column's 1, so FT and SP come back, and the alias is then found under
    // either case.
    EXPECT_EQ(reasons.RecordCount(), 2);
    reasons.MoveFirst();
    EXPECT_EQ(reasons.Field("Tabella"), Value("FATTURE"));
    reasons.MoveNext();
    EXPECT_EQ(reasons.Field("tabella"), Value("SPESE"));
}

TEST_F(DbCommand, BracketedNamesAndTheMovementPurge) {
    // Inside brackets a doubled ] stands for one, so this names the table T_A]B.
    execute("delete * from [T_A]]B]");
    execute("delete * from MOV_MAG");
    EXPECT_EQ(readBack(archive, "select count(*) from \"T_A]B\""), "0");
    EXPECT_EQ(readBack(archive, "select count(*) from MOV_MAG"), "0");
}

TEST_F(DbCommand, FailuresCarryTheNumbersCallersTestFor) {
    // The message names the missing table in the wording callers show.
    EXPECT_EQ(errorTextOf([&] { execute("delete * from MOV_PROVV"); }),
              "The Microsoft Jet database engine cannot find the input table or query 'MOV_PROVV'.  Make sure it "
              "exists and that its name is spelled correctly.");
    struct Case {
        const char* sql;
        long number;
    };
    // An unknown column is expected as a missing parameter, a second statement as a syntax error,
    // and the duplicate 'FT' after the unique index as a constraint violation.
    const Case cases[] = {
        {"delete * from T_", errc::TableNotFound},
        {"delete * from MOV_MAG where Nope=1", errc::MissingParameter},
        {"delete * frm MOV_MAG", errc::SyntaxError},
        {"delete * from MOV_MAG; delete * from CAUSALI", errc::SyntaxError},
        {"insert into MOV_MAG (CodArt) values ('ok')", 0},
        {"create unique index U on CAUSALI (Tipo_Causale)", 0},
        {"insert into CAUSALI (Tipo_Causale) values ('FT')", errc::ConstraintViolation},
        {"select * from MOV_MAG", 0},
    };
    // Statements that succeed are expected to give 0 from errorNumberOf.
    for (const Case& c : cases) EXPECT_EQ(errorNumberOf([&] { execute(c.sql); }), c.number) << c.sql;
    // The refused second statement did not run.
    EXPECT_EQ(readBack(archive, "select count(*) from CAUSALI"), "3");
}

TEST_F(DbCommand, ExecuteNeedsAnOpenConnection) {
    Command unbound;
    unbound.setCommandText("delete * from MOV_MAG");
    // A command never given a connection, and one whose connection was closed after binding, both
    // fail as ConnectionClosed.
    EXPECT_EQ(errorNumberOf([&] { unbound.Execute(); }), errc::ConnectionClosed);
    Command bound;
    bound.setActiveConnection(connection);
    bound.setCommandText("delete * from MOV_MAG");
    connection.Close();
    EXPECT_EQ(errorNumberOf([&] { bound.Execute(); }), errc::ConnectionClosed);
}

TEST_F(DbCommand, ABusyFileIsLocked) {
    // A second handle on the same host file takes an exclusive lock, so the delete is expected to
    // fail as Locked; after the rollback it runs.
    sqlite::Database other(hostPath(archive), sqlite::Database::Mode::ReadWrite);
    other.exec("BEGIN EXCLUSIVE");
    EXPECT_EQ(errorNumberOf([&] { execute("delete * from MOV_MAG"); }), errc::Locked);
    other.exec("ROLLBACK");
    EXPECT_EQ(errorNumberOf([&] { execute("delete * from MOV_MAG"); }), 0);
}

TEST_F(DbCommand, TextAfterTheFirstStatementRunsNothingThroughACommandOrARecordset) {
    // Each second statement hides behind something that could mislead a splitter: a ';' in a
    // quoted literal, '--' in double quotes, a ';' inside brackets, a select first, or a line
    // comment.
    const char* const texts[] = {
        "delete * from MOV_MAG where CodArt='a;b'; delete * from CAUSALI",
        "delete * from MOV_MAG where CodArt=\"--\";delete * from CAUSALI",
        "delete * from [MOV;MAG]; delete * from CAUSALI",
        "select * from CAUSALI; delete * from MOV_MAG",
        "delete * from MOV_MAG where CodArt='x' -- ; delete * from CAUSALI",
    };
    for (const char* text : texts) {
        EXPECT_EQ(errorNumberOf([&] { execute(text); }), errc::SyntaxError) << text;
        for (const CursorType cursor : {CursorType::ForwardOnly, CursorType::Keyset}) {
            Recordset rs;
            // Both cursor types must refuse the text on Open and leave the recordset closed.
            EXPECT_EQ(errorNumberOf([&] { rs.Open(text, connection, cursor, LockType::ReadOnly, CommandType::Text); }),
                      errc::SyntaxError)
                << text;
            EXPECT_EQ(rs.State(), ObjectState::Closed);
        }
    }
    // The first statements did not run either: MOV_MAG keeps its 5 rows and CAUSALI its 3.
    EXPECT_EQ(readBack(archive, "select count(*) from MOV_MAG"), "5");
    EXPECT_EQ(readBack(archive, "select count(*) from CAUSALI"), "3");
}

}  // namespace
}  // namespace riapri::db::test
