#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db_test_fixture.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

class DbConnection : public DbTest {};

// One table whose ID compares without case, enough to prove that an open connection reads.
constexpr const char* kArchive =
    "CREATE TABLE AZIENDE (ID_Azienda TEXT COLLATE NOCASE, Ragione_Sociale1 TEXT);"
    "INSERT INTO AZIENDE VALUES ('Azienda_1', 'Ferramenta Rossi');";

TEST_F(DbConnection, OpensWithTheAccountOfTheWorkgroupFileAndReadsThroughCaseInsensitivePaths) {
    const std::string archive = makeDatabase(kArchive);
    Connection connection;
    EXPECT_EQ(connection.State(), ObjectState::Closed);
    // substr(11) drops the first 11 characters, the length of "c:\ARCHIVI\", so the same file is
    // named with its folder spelled in a different case.
    connection.setConnectionString(connectionString("c:\\ARCHIVI\\" + archive.substr(11)));
    connection.Open();
    EXPECT_EQ(connection.State(), ObjectState::Open);
    Recordset companies;
    companies.Open("select * from AZIENDE where ID_Azienda='Azienda_1'", connection, CursorType::Keyset,
                   LockType::ReadOnly, CommandType::Text);
    // Field names are found without regard to case.
    EXPECT_EQ(companies.Field("ragione_sociale1").toText(), "Ferramenta Rossi");
    connection.Close();
    EXPECT_EQ(connection.State(), ObjectState::Closed);
}

TEST_F(DbConnection, RefusesAccountsTheWorkgroupDoesNotKnow) {
    const std::string archive = makeDatabase(kArchive);
    struct Attempt {
        std::string user;
        std::string password;
        std::string workgroup;
        long number;
    };
    // Each attempt names user, password, workgroup path and the expected error number, 0 for
    // success.
    const Attempt attempts[] = {
        {"operatore", kPassword, kWorkgroup, 0},               // user names match without case
        {kUser, "kr482930tq", kWorkgroup, errc::LoginFailed},  // passwords exactly
        {kUser, "wrong-pass", kWorkgroup, errc::LoginFailed},
        {"Nessuno", kPassword, kWorkgroup, errc::LoginFailed},
        {kUser, kPassword, "C:\\Dati\\system\\missing.mdw", errc::EngineFailure},
        {kUser, kPassword, "D:\\elsewhere\\System.mdw", errc::PathNotFound},  // a drive mapped nowhere
        {kUser, kPassword, "", errc::LoginFailed},                            // no workgroup: only the default account
    };
    for (const Attempt& attempt : attempts) {
        // A fresh Connection per attempt, so a failed open leaves nothing behind for the next.
        Connection connection;
        const std::string text = connectionString(archive, attempt.user, attempt.password, attempt.workgroup);
        std::string description;
        long number = 0;
        try {
            connection.Open(text);
        } catch (const Error& error) {
            number = error.number();
            description = std::string(error.what());
        }
        EXPECT_EQ(number, attempt.number) << attempt.user << " / " << attempt.workgroup;
        // A connection is open only after a successful login and stays Closed after any failure.
        EXPECT_EQ(connection.State(), number == 0 ? ObjectState::Open : ObjectState::Closed);
        // Whatever the outcome, the message must show neither the attempted password nor the raw
        // connection string.
        EXPECT_EQ(description.find(attempt.password), std::string::npos) << description;
        EXPECT_EQ(description.find("Provider="), std::string::npos) << description;
    }
}

TEST_F(DbConnection, TwoAccountsOnOneArchiveAreEachChecked) {
    const std::string archive = makeDatabase(kArchive);
    // The workgroup file is an SQLite database with an accounts table; two single-account files
    // are merged into one here.
    const auto workgroup = drive().host("Dati/system/two.mdw");
    createWorkgroupFile(workgroup, "Primo", "uno-pass");
    {
        // The second account joins the first one's file by plain SQL.
        const auto single = drive().host("Dati/system/single.mdw");
        createWorkgroupFile(single, "Secondo", "due-pass");
        sqlite::Database both(workgroup, sqlite::Database::Mode::ReadWrite);
        // ATTACH lets one statement copy the second file's accounts rows into the first file, and
        // DETACH releases it again.
        both.exec("ATTACH '" + single.string() +
                  "' AS single; INSERT INTO accounts SELECT * FROM single.accounts;"
                  "DETACH single");
    }
    const std::string wg = "C:\\Dati\\system\\two.mdw";
    Connection first;
    Connection second;
    first.Open(connectionString(archive, "Primo", "uno-pass", wg));
    // Both accounts hold open connections to the same archive at once, and the user name matches
    // without case.
    second.Open(connectionString(archive, "secondo", "due-pass", wg));
    Connection crossed;
    // A known user with the other account's password is refused, so each password is checked
    // against its own account.
    EXPECT_EQ(errorNumberOf([&] { crossed.Open(connectionString(archive, "Primo", "due-pass", wg)); }),
              errc::LoginFailed);
}

TEST_F(DbConnection, AMissingArchiveIsNeverCreated) {
    Connection connection;
    const std::string missing = "C:\\archivi\\nowhere\\dati.mdb";
    // The text names the path exactly as given.
    EXPECT_EQ(errorTextOf([&] { connection.Open(connectionString(missing)); }),
              "Could not find file 'C:\\archivi\\nowhere\\dati.mdb'.");
    // Opening must not create the file on the host.
    EXPECT_FALSE(std::filesystem::exists(hostPath(missing)));
    // A path naming a folder rather than a file is also not found.
    EXPECT_EQ(errorNumberOf([&] { connection.Open(connectionString("C:\\archivi")); }), errc::CouldNotFindFile);
}

TEST_F(DbConnection, AFileThatIsNoDatabaseIsRefused) {
    std::filesystem::create_directories(drive().host("Archivi"));
    // None is a database: plain text, an empty file, and one that starts with the SQLite header
    // string followed by junk.
    const std::pair<const char*, std::string> files[] = {
        {"text.mdb",
         "This is a text file, not a database, and it is long enough to fill a header. "
         "More words follow here to pass one hundred bytes of length for sure."},
        {"empty.mdb", ""},
        {"corrupt.mdb", std::string("SQLite format 3") + '\0' + std::string(200, '\x7f')},
    };
    for (const auto& [name, content] : files) {
        std::ofstream(drive().host(std::string("Archivi/") + name), std::ios::binary) << content;
        Connection connection;
        const std::string path = std::string("C:\\archivi\\") + name;
        // The message quotes the path as it was written in the connection string.
        EXPECT_EQ(errorTextOf([&] { connection.Open(connectionString(path)); }),
                  "Unrecognized database format '" + path + "'.")
            << name;
        EXPECT_EQ(errorNumberOf([&] { connection.Open(connectionString(path)); }), errc::UnrecognizedFormat);
    }
}

TEST_F(DbConnection, ObjectStateErrors) {
    const std::string archive = makeDatabase(kArchive);
    Connection connection;
    // Closing or starting a transaction before any Open fails as ObjectClosed.
    EXPECT_EQ(errorNumberOf([&] { connection.Close(); }), errc::ObjectClosed);
    EXPECT_EQ(errorNumberOf([&] { connection.BeginTrans(); }), errc::ObjectClosed);
    connection.Open(connectionString(archive));
    // A second Open on an open connection fails as ObjectOpen; commit or rollback with no
    // transaction fail as NoTransaction.
    EXPECT_EQ(errorNumberOf([&] { connection.Open(connectionString(archive)); }), errc::ObjectOpen);
    EXPECT_EQ(errorNumberOf([&] { connection.CommitTrans(); }), errc::NoTransaction);
    EXPECT_EQ(errorNumberOf([&] { connection.RollbackTrans(); }), errc::NoTransaction);
    // BeginTrans is expected to return 1, and a second one while the first is active is refused.
    EXPECT_EQ(connection.BeginTrans(), 1);
    EXPECT_EQ(errorNumberOf([&] { connection.BeginTrans(); }), errc::TransactionActive);
    // Close succeeds with the transaction still active, and closing twice is refused.
    connection.Close();
    EXPECT_EQ(errorNumberOf([&] { connection.Close(); }), errc::ObjectClosed);
    // A closed connection opens again with the string it was given.
    connection.Open();
    EXPECT_EQ(connection.State(), ObjectState::Open);
}

TEST_F(DbConnection, ClosingTheConnectionClosesItsRecordsets) {
    const std::string archive = makeDatabase(kArchive);
    Connection connection = open(archive);
    Recordset byQuery;
    Recordset byTable;
    // One recordset from a query and one from a table name, with different lock types.
    byQuery.Open("select * from AZIENDE", connection, CursorType::Keyset, LockType::ReadOnly, CommandType::Text);
    byTable.Open("AZIENDE", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    connection.Close();
    // After the connection closes, each recordset reports Closed and refuses reads, moves and a
    // second Close.
    for (Recordset* recordset : {&byQuery, &byTable}) {
        EXPECT_EQ(recordset->State(), ObjectState::Closed);
        EXPECT_EQ(errorNumberOf([&] { recordset->Field("ID_Azienda"); }), errc::ObjectClosed);
        EXPECT_EQ(errorNumberOf([&] { recordset->MoveNext(); }), errc::ObjectClosed);
        EXPECT_EQ(errorNumberOf([&] { recordset->Close(); }), errc::ObjectClosed);
    }
    Recordset late;
    // Opening a new recordset on the closed connection fails as ConnectionClosed, not
    // ObjectClosed.
    EXPECT_EQ(errorNumberOf([&] {
                  late.Open("AZIENDE", connection, CursorType::Keyset, LockType::ReadOnly, CommandType::Table);
              }),
              errc::ConnectionClosed);
}

TEST_F(DbConnection, TablesSchemaListsOrdinaryTablesUnderTableName) {
    const std::string archive = makeDatabase(
        "CREATE TABLE SCADENZIARIO (scadenza DATETIME); CREATE TABLE MOV_MAG (Qta DOUBLE);"
        "CREATE VIEW Movimenti AS SELECT * FROM MOV_MAG; CREATE TABLE Numeri (ID INTEGER PRIMARY KEY AUTOINCREMENT);");
    Connection connection = open(archive);
    // Restrictions follow the order catalog, schema, table name, table type; each result row is
    // reduced to name:type, and the catalog column must be Null on every row.
    auto names = [&](const std::vector<Value>& restrictions) {
        Recordset rows = connection.OpenSchema(SchemaEnum::Tables, restrictions);
        std::vector<std::string> out;
        while (!rows.IsEOF()) {
            out.push_back(rows.Field("Table_name").toText() + ":" + rows.Field("table_type").toText());
            EXPECT_TRUE(rows.Field("TABLE_CATALOG").isNull());
            rows.MoveNext();
        }
        rows.Close();
        return out;
    };
    // Empty strings restrict nothing, the type matches without case, and names come back in name
    // order rather than creation order.
    EXPECT_EQ(names({Value(""), Value(""), Value(""), Value("Table")}),
              (std::vector<std::string>{"MOV_MAG:TABLE", "Numeri:TABLE", "SCADENZIARIO:TABLE"}));
    EXPECT_EQ(names({Null, Null, Null, Value("view")}), (std::vector<std::string>{"Movimenti:VIEW"}));
    // The name restriction matches without case.
    EXPECT_EQ(names({Null, Null, Value("scadenziario"), Null}), (std::vector<std::string>{"SCADENZIARIO:TABLE"}));
    // AUTOINCREMENT made SQLite create sqlite_sequence, which is listed only as a system table,
    // not among ordinary ones.
    EXPECT_EQ(names({Null, Null, Null, Value("SYSTEM TABLE")}),
              (std::vector<std::string>{"sqlite_sequence:SYSTEM TABLE"}));
    // A named catalog matches nothing.
    EXPECT_TRUE(names({Value("elsewhere"), Null, Null, Null}).empty());
}

TEST_F(DbConnection, ConnectionsToOneFileShareOneHandleWhateverThePathSpelling) {
    const std::string archive = makeDatabase("CREATE TABLE T (a INTEGER); INSERT INTO T VALUES (1);");
    Connection first = open(archive);
    // The same file with its folder in a different case, as in the first test.
    Connection second = open("c:\\ARCHIVI\\" + archive.substr(11));
    // A write not yet committed to the file is seen through the other spelling at once.
    first.BeginTrans();
    Command insert;
    insert.setActiveConnection(first);
    insert.setCommandText("insert into T values (2)");
    insert.Execute();
    // readBack opens the file on its own and so sees only the committed row.
    EXPECT_EQ(readBack(archive, "select count(*) from T"), "1");
    Recordset rows;
    rows.Open("select count(*) as N from T", second, CursorType::ForwardOnly, LockType::ReadOnly, CommandType::Text);
    // The second connection sees the uncommitted row, so both spellings go through one handle; the
    // count comes back as an integer.
    EXPECT_EQ(rows.Field("N"), Value(2LL));
    first.CommitTrans();
}

// "Mode=Read" opens a connection that only reads: not a byte of the file changes, not even its
// journal mode (here write-ahead log, as another program may keep it), and a write through it is
// refused. It reads what a connection of the program that writes the file sees, and does not keep
// one from writing afterwards.
TEST_F(DbConnection, AConnectionThatOnlyReadsChangesNothingOfTheFile) {
    const std::string archive = makeDatabase("CREATE TABLE T (a INTEGER); INSERT INTO T VALUES (1);");
    const std::filesystem::path host = hostPath(archive);
    // A temporary handle switches the file to write-ahead log mode and closes at once.
    sqlite::Database(host, sqlite::Database::Mode::ReadWrite).exec("PRAGMA journal_mode=WAL");
    // Reads the whole file, so its bytes can be compared before and after.
    const auto bytes = [&host] {
        std::ifstream in(host, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    {
        Connection reader;
        // Mode=Read is appended as one more key of the connection string.
        reader.Open(connectionString(archive) + ";Mode=Read");
        Recordset rows;
        rows.Open("select count(*) as N from T", reader, CursorType::ForwardOnly, LockType::ReadOnly,
                  CommandType::Text);
        EXPECT_EQ(rows.Field("N"), Value(1LL));
        rows.Close();
        Command insert;
        insert.setActiveConnection(reader);
        insert.setCommandText("insert into T values (2)");
        // Any non-zero error will do: the test only requires the write to be refused.
        EXPECT_NE(errorNumberOf([&] { insert.Execute(); }), 0);
    }
    // After the reader closes, no side file is left: neither the log, its shared-memory index, nor
    // a rollback journal.
    for (const char* beside : {"-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(std::filesystem::exists(host.string() + beside)) << beside;
    }
    // Byte-for-byte equal, so the write-ahead log setting was kept as well.
    EXPECT_TRUE(bytes() == before) << "the file's bytes changed";

    // A connection that reads is open while another one writes, and one opened during the write
    // sees it.
    Connection reader;
    reader.Open(connectionString(archive) + ";Mode=Read");
    // The writer opens while the reader is still open and starts a transaction.
    Connection writer = open(archive);
    writer.BeginTrans();
    Command insert;
    insert.setActiveConnection(writer);
    insert.setCommandText("insert into T values (2)");
    insert.Execute();
    Connection during;
    // The key is matched without case.
    during.Open(connectionString(archive) + ";mode=read");
    Recordset rows;
    rows.Open("select count(*) as N from T", during, CursorType::ForwardOnly, LockType::ReadOnly, CommandType::Text);
    // The count is 2 before CommitTrans, so the reader opened during the write sees the
    // uncommitted row.
    EXPECT_EQ(rows.Field("N"), Value(2LL));
    rows.Close();
    writer.CommitTrans();
    // After the commit the row is in the file itself.
    EXPECT_EQ(readBack(archive, "select count(*) from T"), "2");
}

TEST_F(DbConnection, NoErrorTextCarriesThePasswordEvenWhenASeparatorIsMissing) {
    const std::string archive = makeDatabase(kArchive);
    std::filesystem::create_directories(drive().host("Archivi"));
    // 200 bytes that are not a database, for the case whose data source is this file.
    std::ofstream(drive().host("Archivi/testo.mdb"), std::ios::binary) << std::string(200, 'x');
    const std::string workgroupPart = std::string(";Jet OLEDB:System database=") + kWorkgroup;
    // In each string a value swallows the next key for want of a ';'; the last one has neither
    // user nor workgroup.
    const std::string strings[] = {
        // The password runs into the data source: the file is not found, or not a database.
        "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Operatore;Data Source=" + archive + " Password=" + kPassword +
            workgroupPart,
        "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Operatore;Password=" + std::string(kPassword) +
            ";Data Source=C:\\archivi\\testo.mdb Password=" + kPassword + workgroupPart,
        // The data source runs into the password: the account is refused.
        "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Operatore;Password=" + std::string(kPassword) +
            " Data Source=" + archive + workgroupPart,
        "Provider=Microsoft.Jet.OLEDB.4.0;Password=" + std::string(kPassword) + ";Data Source=" + archive,
    };
    for (const std::string& text : strings) {
        Connection connection;
        std::string shown;
        long number = 0;
        try {
            connection.Open(text);
        } catch (const Error& error) {
            number = error.number();
            shown = error.description() + " / " + error.what();
        }
        // Every string must fail to open.
        EXPECT_NE(number, 0) << text;
        EXPECT_EQ(shown.find(kPassword), std::string::npos) << shown;
        // The texts shown must hold neither the password nor the word Provider.
        EXPECT_EQ(shown.find("Provider"), std::string::npos) << shown;
    }
}

// A path is shown as it is, even where it happens to hold the password's text: the password is
// kept out of texts by never building one from it, not by cutting it out of paths.
TEST_F(DbConnection, APathHoldingThePasswordsTextIsShownIntact) {
    // The folder and the file name both carry the password's text.
    const std::string missing = std::string("C:\\archivi\\") + kPassword + "\\" + kPassword + ".mdb";
    Connection connection;
    try {
        connection.Open("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Operatore;Password=" + std::string(kPassword) +
                        ";Data Source=" + missing + ";Jet OLEDB:System database=" + kWorkgroup);
        ADD_FAILURE() << "a missing archive opened";
    } catch (const Error& error) {
        // The missing file is reported as such, and the description holds the full path with the
        // password's text still in it.
        EXPECT_EQ(error.number(), errc::CouldNotFindFile);
        EXPECT_NE(error.description().find(missing), std::string::npos) << error.description();
    }
}

}  // namespace
}  // namespace riapri::db::test
