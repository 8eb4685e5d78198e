/*
 * Tests the purge of a company's opening-year archive. The suite generates one installation, and
 * each test starts from a fresh copy of the closing-year folder into an opening-year folder. A
 * test may change the opening archive with plain SQL, then runs purgeOpeningArchive. It compares a
 * typed dump of the whole archive against a scratch copy changed by the SQL the purge is expected
 * to amount to. Failure cases expect one reported message and an archive identical to its state
 * before the run. Every teardown checks that the closing-year archive still matches its dump from
 * suite set-up.
 */
#include "purge/archive_initialization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installation/installation.h"
#include "platform/error_codes.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/small_installation.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri {
namespace {

namespace fs = std::filesystem;
using Statements = std::vector<std::string>;

// ---- Reading archives with plain SQL -------------------------------------------------------

std::string identifier(const std::string& name) {
    // Quotes a name as an SQL identifier by doubling each embedded double quote, e.g. a"b becomes
    // "a""b". Hostile names and the empty name can then be created, selected and deleted as they
    // stand.
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

// Quotes a value as an SQL string literal by doubling each single quote, e.g. Q'uote becomes
// 'Q''uote'.
std::string literal(const std::string& value) {
    std::string quoted = "'";
    for (const char c : value) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

// Renders one column value with a type tag, so the integer 1 ("i:1") and the text "1" ("t:1")
// never dump alike.
std::string cell(const sqlite::Statement& row, int column) {
    switch (row.columnType(column)) {
        case sqlite::Statement::Type::Null:
            return "null";
        case sqlite::Statement::Type::Integer:
            return "i:" + std::to_string(row.getInt(column));
        case sqlite::Statement::Type::Real: {
            char text[40];
            // %.17g prints enough digits to tell any two distinct doubles apart, so a changed real
            // value always shows in the dump.
            std::snprintf(text, sizeof text, "r:%.17g", row.getDouble(column));
            return text;
        }
        case sqlite::Statement::Type::Text:
            return "t:" + row.getText(column);
        case sqlite::Statement::Type::Blob:
            return "b:" + row.getText(column);
    }
    // Reached only if columnType returns a value outside the five handled types.
    return "?";
}

// Everything an archive holds: its schema (tables, indexes, views, triggers) and every row of
// every table in stored order, each value with its type. Two archives dump alike exactly when
// they hold the same.
using Dump = std::map<std::string, std::vector<std::string>>;

// The archive is opened read-only. Schema lines are keyed "schema", and each table's rows are
// keyed "rows of " plus its name. Because the rowid leads each row, deleting and reinserting a
// row, or reordering rows, counts as a difference even when the values match.
Dump dumpArchive(const fs::path& file) {
    sqlite::Database archive(file, sqlite::Database::Mode::ReadOnly);
    Dump dump;
    std::vector<std::string> tables;
    {
        sqlite::Statement schema(archive, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
        while (schema.step()) {
            dump["schema"].push_back(cell(schema, 0) + " " + cell(schema, 1) + " " + cell(schema, 2));
            // Only tables are collected for row dumps; indexes, views and triggers appear solely
            // in the schema lines.
            if (schema.getText(0) == "table") tables.push_back(schema.getText(1));
        }
    }
    for (const std::string& table : tables) {
        auto& rows = dump["rows of " + table];
        // The quoted identifier lets tables with names such as "]" or the bare prefix "T_" be
        // read.
        sqlite::Statement select(archive, "SELECT rowid, * FROM " + identifier(table) + " ORDER BY rowid");
        while (select.step()) {
            std::string row;
            for (int column = 0; column < select.columnCount(); ++column) row += cell(select, column) + " | ";
            rows.push_back(row);
        }
    }
    return dump;
}

// Runs every statement inside one BEGIN/COMMIT on a read-write connection, so a test's set-up or
// expected changes land together.
void execute(const fs::path& file, const Statements& statements) {
    sqlite::Database archive(file, sqlite::Database::Mode::ReadWrite);
    archive.exec("BEGIN");
    for (const std::string& statement : statements) archive.exec(statement);
    archive.exec("COMMIT");
}

// Returns the first column of the first result row. If the query yields no row, the expectation
// failure carries the query text.
long long count(const fs::path& file, const std::string& query) {
    sqlite::Database archive(file, sqlite::Database::Mode::ReadOnly);
    sqlite::Statement select(archive, query);
    EXPECT_TRUE(select.step()) << query;
    return select.getInt(0);
}

// ---- What the initialisation should make of a generated archive, in plain SQL ---------------

const Statements EmptiedMovements = {"DELETE FROM MOV_MAG", "DELETE FROM MOV_PROVV", "DELETE FROM MOV_TRASP"};

// The active reasons of a generated archive, less the four whose documents carry over, the one
// without a name and the one without a body table.
const Statements EmptiedDocuments = {
    "DELETE FROM T_FATTURE", "DELETE FROM C_FATTURE", "DELETE FROM T_DDT",
    "DELETE FROM C_DDT",     "DELETE FROM T_ORDCLI",  "DELETE FROM C_ORDCLI",
    "DELETE FROM T_ORDFOR",  "DELETE FROM C_ORDFOR",  "DELETE FROM T_NOTE_CREDITO",
};

// Stored dates are ISO text, so text order is time order; a null is never less than anything.
const std::string EmptiedOldDueDates =
    "DELETE FROM SCADENZIARIO WHERE scadenza < '" + std::to_string(test::TestYears.closing) + "-12-31'";

// The counter columns the purge is expected to zero. Progr_17 is deliberately absent: the tests
// check that it is left as it was, and that dropping it changes nothing.
const std::vector<std::string> YearlyCounters = {
    "Progr_Fatture", "Progr_ddt",        "Progr_OrdCli",
    "Progr_OrdFor",  "Progr_Preventivo", "Progr_Bolla",
    "Progr_1",       "Progr_2",          "Progr_3",
    "Progr_4",       "Progr_5",          "Progr_6",
    "Progr_7",       "Progr_8",          "Progr_9",
    "Progr_10",      "Progr_11",         "Progr_12",
    "Progr_13",      "Progr_14",         "Progr_15",
    "Progr_16",      "Progr_18",         "Progr_19",
    "Progr_20",      "Codice_Libero",    "Contatore_Corpo_Documenti",
    "Progr_Mov_Mag", "Progr_Mov_Provv",  "Progr_Mov_Trasp",
};

// Builds one UPDATE setting each listed column to 0, with no comma after the last. It is limited
// to the row with the smallest rowid, so any later CONTATORI rows keep their values.
std::string resetFirstCounterRow() {
    std::string update = "UPDATE CONTATORI SET ";
    for (const std::string& column : YearlyCounters) {
        update += column + (column == YearlyCounters.back() ? " = 0" : " = 0, ");
    }
    return update + " WHERE rowid = (SELECT min(rowid) FROM CONTATORI)";
}

// Concatenates the parts in the order given.
Statements join(std::initializer_list<Statements> parts) {
    Statements all;
    for (const Statements& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Removes every statement whose text equals one in leftOut exactly. The removed texts must
// therefore be spelt exactly as completePurge spells them.
Statements without(Statements statements, const Statements& leftOut) {
    std::erase_if(statements, [&](const std::string& s) { return std::ranges::find(leftOut, s) != leftOut.end(); });
    return statements;
}

// The whole expected purge of a generated archive: the movement tables, the document tables, due
// dates before the closing year's last day, and the first counter row.
Statements completePurge() {
    return join({EmptiedMovements, EmptiedDocuments, {EmptiedOldDueDates, resetFirstCounterRow()}});
}

// ---- Fixture: one generated installation, a fresh opening-year archive for every test -------

struct Installed : test::SmallInstallation {
    // Folder of the first generated archive.
    fs::path closingFolder;
    // Sibling folder named after the opening year, recreated for each test.
    fs::path openingFolder;
    // Dump of the closing-year archive taken once, before any test runs.
    Dump closingArchive;
};

class Initialisation : public testing::Test {
protected:
    // One installation serves the whole suite; only the first company's archive is used.
    static void SetUpTestSuite() {
        installed = std::make_unique<Installed>();
        installed->closingFolder = installed->made.archives.front().parent_path();
        installed->openingFolder = installed->closingFolder.parent_path() / std::to_string(test::TestYears.opening());
        installed->closingArchive = dumpArchive(installed->made.archives.front());
    }
    static void TearDownTestSuite() { installed.reset(); }

    void SetUp() override {
        // The opening-year folder starts as a copy of the closing-year one, as the run makes it.
        fs::remove_all(installed->openingFolder);
        fs::copy(installed->closingFolder, installed->openingFolder, fs::copy_options::recursive);
        ctx.options.log = false;
        // A Windows-style installation root, as the run's context expects.
        ctx.rootPath = "C:\\Program Files (x86)\\Terval\\Struvia\\";
        ctx.workgroupPath = layout::workgroupFile(true, "");
    }

    // Dumps the closing-year archive again and requires it to match the suite-level dump.
    void TearDown() override {
        // Nothing but the opening-year archive is ever touched.
        EXPECT_EQ(dumpArchive(installed->made.archives.front()), installed->closingArchive);
    }

    static fs::path archive() { return installed->openingFolder / "dati.mdb"; }

    // The archive as the test expects it: a copy of the present one with plain SQL applied.
    static Dump expectedAfter(const Statements& changes) {
        // The scratch copy lives on the test drive and is overwritten on each call. It copies the
        // archive as it stands, so it must be called after the set-up SQL and before run().
        const fs::path copy = installed->drive.root() / "expected.mdb";
        fs::copy_file(archive(), copy, fs::copy_options::overwrite_existing);
        execute(copy, changes);
        return dumpArchive(copy);
    }

    // purgeOpeningArchive returns zero on success, so run() is true exactly when the purge reports
    // no failure.
    bool run() { return !purgeOpeningArchive(ctx, 1); }

    // The ASSERT_EQ inside this void helper only returns from the helper. The calling test then
    // goes on with its own checks.
    void expectReportedFailure(long number) {
        ASSERT_EQ(ui.messages.size(), 1U);
        const std::string& text = ui.messages.front().text;
        EXPECT_TRUE(text.starts_with("Error " + std::to_string(number) + " (")) << text;
        EXPECT_TRUE(text.ends_with(") in procedure INIZIALIZZAZIONE_FILE of Form frmRiapri")) << text;
        EXPECT_EQ(ui.messages.front().style, MessageStyle::Ok);
        EXPECT_EQ(ui.messages.front().title, "");
        EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::OpeningArchivePurged));
    }

    // Shared by all tests of the suite and freed in TearDownTestSuite.
    static inline std::unique_ptr<Installed> installed;
    test::ScriptedOperator ui;
    test::FixedClock clock;
    // Built from ui and clock, which are declared above it and so are constructed first. Keep that
    // declaration order.
    RunContext ctx{ui, clock, test::TestYears};
};

// ---- Complete runs --------------------------------------------------------------------------

struct Outcome {
    const char* name;
    Statements setup;     // plain SQL on the opening-year archive before the run
    Statements expected;  // plain SQL that turns the set-up archive into the expected one
};
// Lets gtest print a parameter by its name in failure output.
void PrintTo(const Outcome& outcome, std::ostream* out) { *out << outcome.name; }

class CompleteInitialisation : public Initialisation, public testing::WithParamInterface<Outcome> {};

TEST_P(CompleteInitialisation, LeavesExactlyTheExpectedArchive) {
    execute(archive(), GetParam().setup);
    const Dump expected = expectedAfter(GetParam().expected);
    // Guards against a case that sets up nothing the purge would change, which would let a
    // do-nothing purge pass.
    ASSERT_NE(dumpArchive(archive()), expected) << "the archive holds nothing to initialise";

    EXPECT_TRUE(run());

    EXPECT_EQ(dumpArchive(archive()), expected);
    // The streamed message is only evaluated when the expectation fails, which happens only when
    // messages is non-empty, so front() is valid there.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(ui.notifiedOf(RunEvent::Kind::OpeningArchivePurged));
    // Both progress texts, exactly and in this order.
    EXPECT_EQ(ui.progressTexts,
              (std::vector<std::string>{"STO INIZIALIZZANDO IL NUOVO ARCHIVIO...", "STO RESETTANDO I PROGRESSIVI..."}));
}

// Reason names that read like SQL: each may only ever name its own two tables.
const std::vector<std::string> HostileNames = {
    "X]; DROP TABLE ANAG_ART; --",
    "Y; delete * from ANAG_ART",
    "]",
    "Z]]",
    "a[b",
    "Q'uote",
    "D\"ouble",
    "H#12/31/2099#",
};

// Inserts one active reason of kind 'ZZ' per name, with the name stored as a literal.
Statements activeReasons(const std::vector<std::string>& names) {
    Statements inserts;
    for (const std::string& name : names) {
        inserts.push_back(
            "INSERT INTO CAUSALI (Tipo_Causale, Nome_Tabella_Archiviazione_dati_documento, "
            "Attivazione_causale) VALUES ('ZZ', " +
            literal(name) + ", 1)");
    }
    return inserts;
}

// For each name, creates T_ and C_ tables holding two rows. With the empty name these are the bare
// tables "T_" and "C_".
Statements documentTablesWithRows(const std::vector<std::string>& names) {
    Statements creates;
    for (const std::string& name : names) {
        for (const std::string prefix : {"T_", "C_"}) {
            creates.push_back("CREATE TABLE " + identifier(prefix + name) + " (Numero INTEGER)");
            creates.push_back("INSERT INTO " + identifier(prefix + name) + " VALUES (1), (2)");
        }
    }
    return creates;
}

// The deletes expected for the tables documentTablesWithRows creates.
Statements emptied(const std::vector<std::string>& names) {
    Statements deletes;
    for (const std::string& name : names) {
        for (const std::string prefix : {"T_", "C_"}) deletes.push_back("DELETE FROM " + identifier(prefix + name));
    }
    return deletes;
}

// The generated reason of that kind renamed as the suite's operators may have typed it.
Statements reasonNamed(const std::string& kind, const std::string& name) {
    // Renames every reason of that kind.
    return {"UPDATE CAUSALI SET Nome_Tabella_Archiviazione_dati_documento = " + literal(name) +
            " WHERE Tipo_Causale = " + literal(kind)};
}

// The complete purge with the invoice header and body tables kept.
const Statements NoInvoicePurge = without(completePurge(), {"DELETE FROM T_FATTURE", "DELETE FROM C_FATTURE"});

// Each case's name becomes its test name through the lambda, so names must be unique and usable as
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Archives, CompleteInitialisation,
    testing::Values(
        Outcome{"GeneratedArchive", {}, completePurge()},
        Outcome{"NoStockMovementTable", {"DROP TABLE MOV_MAG"}, without(completePurge(), {"DELETE FROM MOV_MAG"})},
        Outcome{"NoCommissionTable", {"DROP TABLE MOV_PROVV"}, without(completePurge(), {"DELETE FROM MOV_PROVV"})},
        Outcome{"NoTransportTable", {"DROP TABLE MOV_TRASP"}, without(completePurge(), {"DELETE FROM MOV_TRASP"})},
        Outcome{"NoHeaderTable", {"DROP TABLE T_FATTURE"}, without(completePurge(), {"DELETE FROM T_FATTURE"})},
        Outcome{"NoBodyTable", {"DROP TABLE C_DDT"}, without(completePurge(), {"DELETE FROM C_DDT"})},
        // Only the exact capitals keep a reason's documents.
        Outcome{"ExpensesInLowerCase", activeReasons({"spese"}),
                join({completePurge(), {"DELETE FROM T_SPESE", "DELETE FROM C_SPESE"}})},
        Outcome{"KeptNamesInOtherCase", activeReasons({"Distinta_Base", "listino_auto_1"}),
                join({completePurge(), emptied({"DISTINTA_BASE", "LISTINO_AUTO_1"})})},
        // A reason without a name is no reason with an empty one: the bare prefixes stay.
        Outcome{"ReasonWithoutName",
                join({{"UPDATE CAUSALI SET Nome_Tabella_Archiviazione_dati_documento = NULL WHERE Tipo_Causale = 'FV'"},
                      documentTablesWithRows({""})}),
                without(completePurge(), {"DELETE FROM T_FATTURE", "DELETE FROM C_FATTURE"})},
        Outcome{"EmptyNameNamesNoTable", activeReasons({""}), completePurge()},
        Outcome{"EmptyNameNamesTheBarePrefix", join({activeReasons({""}), documentTablesWithRows({""})}),
                join({completePurge(), emptied({""})})},
        Outcome{"TwoReasonsOneTable", activeReasons({"FATTURE"}), completePurge()},
        Outcome{"NoActiveReason",
                {"UPDATE CAUSALI SET Attivazione_causale = 0"},
                without(completePurge(), EmptiedDocuments)},
        // What ended the statement the name was appended to is no part of the name; a table whose
        // name really ends in a blank is not the reason's.
        Outcome{"TrailingBlank", join({reasonNamed("FV", "FATTURE "), documentTablesWithRows({"FATTURE "})}),
                completePurge()},
        Outcome{"TrailingBlanksAndStatementEnd",
                join({reasonNamed("FV", "FATTURE\t \r\n"), reasonNamed("DT", "DDT ;"), reasonNamed("OC", "ORDCLI;")}),
                completePurge()},
        Outcome{"KeptNameWithTrailingBlank", reasonNamed("SP", "SPESE "),
                join({completePurge(), {"DELETE FROM T_SPESE", "DELETE FROM C_SPESE"}})},
        // A leading blank is part of the name: never the invoices, never the bare prefix.
        Outcome{"LeadingBlank", join({reasonNamed("FV", " FATTURE"), documentTablesWithRows({" FATTURE", ""})}),
                join({NoInvoicePurge, emptied({" FATTURE"})})},
        Outcome{"OnlyBlanksNameTheBarePrefix", join({activeReasons({"  "}), documentTablesWithRows({""})}),
                join({completePurge(), emptied({""})})},
        Outcome{"InnerBlank", join({reasonNamed("FV", "FATTURE X"), documentTablesWithRows({"FATTURE X"})}),
                join({NoInvoicePurge, emptied({"FATTURE X"})})},
        Outcome{"BracketsWithTrailingBlank",
                join({activeReasons({"a]]b] ", "[c] "}), documentTablesWithRows({"a]]b]", "[c]"})}),
                join({completePurge(), emptied({"a]]b]", "[c]"})})},
        Outcome{"NoDueDateTable", {"DROP TABLE SCADENZIARIO"}, without(completePurge(), {EmptiedOldDueDates})},
        Outcome{"SecondCounterRow", {"INSERT INTO CONTATORI SELECT * FROM CONTATORI"}, completePurge()},
        Outcome{"NoCounter17", {"ALTER TABLE CONTATORI DROP COLUMN Progr_17"}, completePurge()},
        Outcome{"CountersAlreadyZero", {resetFirstCounterRow()}, completePurge()},
        Outcome{"HostileNamesWithTables", join({activeReasons(HostileNames), documentTablesWithRows(HostileNames)}),
                join({completePurge(), emptied(HostileNames)})},
        Outcome{"HostileNamesWithoutTables", activeReasons(HostileNames), completePurge()}),
    [](const testing::TestParamInfo<Outcome>& testInfo) { return std::string(testInfo.param.name); });

// The expected cut matches EmptiedOldDueDates, which compares text. For example, "Y-12-31
// 00:00:00" is not less than "Y-12-31" because it extends it, so every time on the closing year's
// last day stays. "Y-12-30 23:59:59" is less and goes.
TEST_F(Initialisation, DueDatesBeforeTheClosingYearsLastDayGo) {
    const std::string y = std::to_string(test::TestYears.closing);
    const std::vector<std::pair<std::string, bool>> dates = {
        {std::to_string(test::TestYears.closing - 1) + "-12-31 00:00:00", false},
        {y + "-12-30 00:00:00", false},
        {y + "-12-30 23:59:59", false},
        {y + "-12-31 00:00:00", true},
        {y + "-12-31 18:30:00", true},
        {y + "-12-31 23:59:59", true},
        {std::to_string(test::TestYears.opening()) + "-01-01 00:00:00", true},
        {"", true},  // no due date
    };
    // Emptying the table first leaves only these rows, with IDs 1 to 8 in list order.
    Statements inserts = {"DELETE FROM SCADENZIARIO"};
    for (std::size_t i = 0; i < dates.size(); ++i) {
        // The empty entry stands for a null due date, which the cut keeps.
        const std::string value = dates[i].first.empty() ? "NULL" : literal(dates[i].first);
        inserts.push_back("INSERT INTO SCADENZIARIO (ID, scadenza, Importo) VALUES (" + std::to_string(i + 1) + ", " +
                          value + ", 10.5)");
    }
    execute(archive(), inserts);

    ASSERT_TRUE(run());

    // Each ID must remain exactly when its flag is true.
    for (std::size_t i = 0; i < dates.size(); ++i) {
        SCOPED_TRACE(dates[i].first.empty() ? "null" : dates[i].first);
        EXPECT_EQ(count(archive(), "SELECT count(*) FROM SCADENZIARIO WHERE ID = " + std::to_string(i + 1)),
                  dates[i].second ? 1 : 0);
    }
}

TEST_F(Initialisation, CountersStartAgainFromZeroInTheFirstRowOnly) {
    // The duplicated row and a non-zero Progr_17 in both rows let the test tell the first row from
    // the others.
    execute(archive(), {"INSERT INTO CONTATORI SELECT * FROM CONTATORI", "UPDATE CONTATORI SET Progr_17 = 4242"});
    const long long rows = count(archive(), "SELECT count(*) FROM CONTATORI");

    ASSERT_TRUE(run());

    // The purge resets counters in place and removes no counter row.
    ASSERT_EQ(count(archive(), "SELECT count(*) FROM CONTATORI"), rows);
    const std::string first = " FROM CONTATORI WHERE rowid = (SELECT min(rowid) FROM CONTATORI)";
    const std::string second = " FROM CONTATORI WHERE rowid = (SELECT max(rowid) FROM CONTATORI)";
    for (const std::string& column : YearlyCounters) {
        SCOPED_TRACE(column);
        // "IS 0" yields 1 only for an actual zero; a null would yield 0.
        EXPECT_EQ(count(archive(), "SELECT " + column + " IS 0" + first), 1);
        // The generated counters all stand above zero.
        EXPECT_EQ(count(archive(), "SELECT " + column + " > 0" + second), 1);
    }
    // Progr_17 is not among the reset columns, so both rows keep 4242.
    EXPECT_EQ(count(archive(), "SELECT Progr_17" + first), 4242);
    EXPECT_EQ(count(archive(), "SELECT Progr_17" + second), 4242);
}

// ---- Failures: reported, and nothing of the archive changed ---------------------------------

struct Failure {
    // Shown as the test name.
    const char* name;
    // Plain SQL applied to the opening-year archive before the run.
    Statements setup;
    long reported;  // the number of the failure the operator is told about
};
// Prints the failure case by name in gtest output.
void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class FailedInitialisation : public Initialisation, public testing::WithParamInterface<Failure> {};

TEST_P(FailedInitialisation, IsReportedAndChangesNothing) {
    execute(archive(), GetParam().setup);
    // Taken after the set-up, so the comparison covers only what the run did.
    const Dump before = dumpArchive(archive());

    EXPECT_FALSE(run());

    expectReportedFailure(GetParam().reported);
    // Even when a later write fails, earlier deletes of the same run must not remain.
    EXPECT_EQ(dumpArchive(archive()), before);
}

// Creates a trigger named like refuse_UPDATE_CONTATORI that aborts every such statement on the
// table. This makes one particular write of the purge fail.
std::string refusing(const std::string& when, const std::string& table) {
    return "CREATE TRIGGER refuse_" + when + "_" + table + " BEFORE " + when + " ON " + table +
           " BEGIN SELECT RAISE(ABORT, 'refused by the archive'); END";
}

// The trigger cases cover writes to different tables, and each expects the whole archive unchanged
// and the failure reported as a constraint violation.
INSTANTIATE_TEST_SUITE_P(
    Archives, FailedInitialisation,
    testing::Values(
        // A missing table is passed over; what is reported is the move on the selection that never opened.
        Failure{"NoCounterTable", {"DROP TABLE CONTATORI"}, errc::ObjectClosed},
        Failure{"NoReasonTable", {"DROP TABLE CAUSALI"}, errc::ObjectClosed},
        Failure{"NoCounterRow", {"DELETE FROM CONTATORI"}, errc::NoCurrentRecord},
        Failure{"NoFirstCounterColumn", {"ALTER TABLE CONTATORI DROP COLUMN Progr_Fatture"}, errc::ItemNotFound},
        Failure{"NoLastCounterColumn", {"ALTER TABLE CONTATORI DROP COLUMN Progr_Mov_Trasp"}, errc::ItemNotFound},
        Failure{"CounterRowNotSaved", {refusing("UPDATE", "CONTATORI")}, errc::ConstraintViolation},
        Failure{"DueDatesNotDeleted", {refusing("DELETE", "SCADENZIARIO")}, errc::ConstraintViolation},
        Failure{"DocumentsNotDeleted", {refusing("DELETE", "C_ORDFOR")}, errc::ConstraintViolation},
        Failure{"LastMovementsNotDeleted", {refusing("DELETE", "MOV_TRASP")}, errc::ConstraintViolation}),
    [](const testing::TestParamInfo<Failure>& testInfo) { return std::string(testInfo.param.name); });

// The operator learns which table is missing, not only that a selection never opened.
class MissingTable : public Initialisation, public testing::WithParamInterface<const char*> {};

// Besides the failure number, the message text must name the missing table.
TEST_P(MissingTable, IsNamed) {
    execute(archive(), {std::string("DROP TABLE ") + GetParam()});

    EXPECT_FALSE(run());

    expectReportedFailure(errc::ObjectClosed);
    EXPECT_NE(ui.messages.front().text.find(std::string("the table ") + GetParam() + " is missing"), std::string::npos)
        << ui.messages.front().text;
}

// Each case is named after the table it drops.
INSTANTIATE_TEST_SUITE_P(Tables, MissingTable, testing::Values("CAUSALI", "CONTATORI"),
                         [](const testing::TestParamInfo<const char*>& table) { return std::string(table.param); });

TEST_F(Initialisation, AnArchiveLockedElsewhereIsLeftAsItWas) {
    const Dump before = dumpArchive(archive());
    {
        // A second connection holds an exclusive transaction, so the run cannot open the archive
        // for its own work.
        sqlite::Database elsewhere(archive(), sqlite::Database::Mode::ReadWrite);
        elsewhere.exec("BEGIN EXCLUSIVE");

        // The run is made while the lock is still held, inside this block.
        EXPECT_FALSE(run());

        expectReportedFailure(errc::Locked);
        // The lock is released before the connection leaves scope and before the archive is
        // compared.
        elsewhere.exec("ROLLBACK");
    }
    EXPECT_EQ(dumpArchive(archive()), before);

    // Nothing was left half done or held: once free, the archive initialises as usual.
    ui.messages.clear();
    // The expected archive is derived from the untouched archive, before the second run.
    const Dump expected = expectedAfter(completePurge());
    EXPECT_TRUE(run());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dumpArchive(archive()), expected);
}

TEST_F(Initialisation, AMissingOpeningArchiveIsReported) {
    // Only the opening-year archive is removed; its folder stays.
    fs::remove(archive());

    EXPECT_FALSE(run());

    expectReportedFailure(errc::CouldNotFindFile);
    // The failed run does not create the missing archive.
    EXPECT_FALSE(fs::exists(archive()));
}

}  // namespace
}  // namespace riapri
