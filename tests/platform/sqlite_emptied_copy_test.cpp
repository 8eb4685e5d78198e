#include "platform/sqlite/emptied_copy.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "fs_test_files.h"
#include "platform/fs/file_system.h"
#include "platform/sqlite/database.h"
#include "support/file_bytes.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"

namespace riapri::sqlite {
namespace {

namespace stdfs = std::filesystem;

constexpr std::array<std::string_view, 3> Emptied = {"MOV_MAG", "MOV_PROVV", "MOV_TRASP"};

// Rows enough for trees of several levels; `value` is any SQL expression of x.
std::string fill(const std::string& table, int rows, const std::string& columns, const std::string& values) {
    return "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(rows) +
           ") INSERT INTO " + table + " (" + columns + ") SELECT " + values + " FROM n;";
}

const std::string Articles =
    "CREATE TABLE ANAG_ART (CodArt TEXT PRIMARY KEY, Descrizione TEXT, Esistenza REAL);" +
    fill("ANAG_ART", 3000, "CodArt, Descrizione, Esistenza", "printf('A%05d', x), printf('articolo %d', x), x * 0.5");
const std::string Movements =
    "CREATE TABLE MOV_MAG (Id INTEGER PRIMARY KEY, CodArt TEXT, Deposito INTEGER, Qta REAL, DataMov TEXT);"
    "CREATE INDEX MOV_MAG_CodArt ON MOV_MAG (CodArt, Deposito);"
    "CREATE INDEX MOV_MAG_Data ON MOV_MAG (DataMov);" +
    fill("MOV_MAG", 20000, "CodArt, Deposito, Qta, DataMov",
         "printf('A%05d', x % 3000), x % 3, x * 0.25, printf('2023-%02d-%02d', x % 12 + 1, x % 28 + 1)");
const std::string Commissions = "CREATE TABLE MOV_PROVV (Id INTEGER PRIMARY KEY, Agente TEXT, Importo REAL);" +
                                fill("MOV_PROVV", 500, "Agente, Importo", "printf('AG%d', x % 7), x * 1.5");

// Every table's rows as text, in the order the file holds them.
std::string contents(const stdfs::path& database) {
    std::string out;
    for (const auto& table : test::queryRows(database, "SELECT name, sql FROM sqlite_master ORDER BY name")) {
        out += table[1] + "\n";
        if (table[1].rfind("CREATE TABLE", 0) != 0) continue;
        for (const auto& line : test::queryRows(database, "SELECT * FROM \"" + table[0] + "\"")) {
            for (const auto& cell : line) out += cell + "|";
            out += "\n";
        }
    }
    return out;
}

class EmptiedCopy : public ::testing::Test {
protected:
    stdfs::path source() const { return drive.host("Dati/2023/dati.mdb"); }
    stdfs::path copied() const { return drive.host("Dati/2024/dati.mdb"); }

    void makeSource(const std::string& sql, const std::string& beforeTables = "") const {
        stdfs::create_directories(source().parent_path());
        Database db(source(), Database::Mode::Create);
        if (!beforeTables.empty()) db.exec(beforeTables);
        db.exec("BEGIN;" + sql + "COMMIT;");
    }

    // The year folder copied as the run copies it, the archive offered to the copy without the
    // movements; whether it was copied so.
    // `archive` false: a file the folder copy does not take for an archive it can copy so (not a
    // database, or one whose commits are partly in its log), never offered to the copier.
    bool copyYear(bool archive = true, std::span<const std::string_view> tables = Emptied) const {
        bool offered = false;
        bool emptied = false;
        fs::copyFolder("C:\\Dati\\2023", "C:\\Dati\\2024", {},
                       [&](const std::string& name, const stdfs::path& file, int from, int to) {
                           if (name != "dati.mdb") return false;
                           offered = true;
                           emptied = copyWithTablesEmptied(file, from, to, tables);
                           return emptied;
                       });
        EXPECT_EQ(offered, archive);
        return emptied;
    }

    // What the engine leaves when the source is copied whole and the movements deleted.
    stdfs::path deletedByTheEngine() const {
        const stdfs::path expected = drive.host("expected.mdb");
        stdfs::copy_file(source(), expected);
        Database db(expected, Database::Mode::ReadWrite);
        for (const std::string_view table : Emptied) {
            if (db.tableExists(table)) db.exec("DELETE FROM " + std::string(table));
        }
        return expected;
    }

    test::TempDrive drive;
};

struct Shape {
    const char* name;
    std::string sql;
    std::string beforeTables = "";
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class EmptiedCopyShapes : public EmptiedCopy, public ::testing::WithParamInterface<Shape> {};

// The copy holds what deleting the movements from a whole copy holds, passes the engine's checks,
// frees the same pages, and takes new movements.
TEST_P(EmptiedCopyShapes, HoldsWhatDeletingTheMovementsLeaves) {
    makeSource(GetParam().sql, GetParam().beforeTables);
    const std::string sourceBefore = contents(source());
    ASSERT_TRUE(copyYear());
    const stdfs::path expected = deletedByTheEngine();

    EXPECT_EQ(test::queryText(copied(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(contents(copied()), contents(expected));
    EXPECT_EQ(stdfs::file_size(copied()), stdfs::file_size(source()));
    EXPECT_EQ(test::queryText(copied(), "PRAGMA freelist_count"), test::queryText(expected, "PRAGMA freelist_count"));
    EXPECT_EQ(contents(source()), sourceBefore);

    test::execute(copied(), fill("MOV_MAG", 5000, "CodArt", "printf('N%05d', x)"));
    EXPECT_EQ(test::queryText(copied(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(test::queryText(copied(), "SELECT count(*) FROM MOV_MAG WHERE CodArt LIKE 'N%'"), "5000");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EmptiedCopyShapes,
    ::testing::Values(
        Shape{"TreesOfSeveralLevelsWithIndexes", Articles + Movements + Commissions},
        Shape{"RowsOnOverflowPages",
              Articles + "CREATE TABLE MOV_MAG (CodArt TEXT, Note TEXT); CREATE INDEX MOV_MAG_Note ON MOV_MAG (Note);" +
                  fill("MOV_MAG", 300, "CodArt, Note", "printf('A%05d', x), printf('%.*c', 6000 + x, 'n')")},
        Shape{"ATableWithoutRowid",
              Articles +
                  "CREATE TABLE MOV_MAG (CodArt TEXT, Riga INTEGER DEFAULT 0, Qta REAL, PRIMARY KEY (CodArt, Riga)) "
                  "WITHOUT ROWID;" +
                  fill("MOV_MAG", 20000, "CodArt, Riga, Qta", "printf('A%05d', x % 3000), x, x * 0.25")},
        Shape{"AFreeListAlready", "CREATE TABLE Scarto (T TEXT);" +
                                      fill("Scarto", 5000, "T", "printf('%.*c', 200, 'x')") + Movements + Articles +
                                      "DROP TABLE Scarto;"},
        Shape{"AUniqueColumnAndNamesInOtherLetterCase",
              Articles + "CREATE TABLE mov_mag (Id INTEGER PRIMARY KEY, Riga TEXT UNIQUE, CodArt TEXT);" +
                  fill("mov_mag", 20000, "Riga, CodArt", "printf('R%06d', x), printf('A%05d', x % 3000)")},
        Shape{"SmallPages", Articles + Movements, "PRAGMA page_size = 512;"},
        Shape{"LargePages", Articles + Movements + Commissions, "PRAGMA page_size = 65536;"},
        Shape{"MovementsReferringToTheArticles",
              Articles +
                  "CREATE TABLE MOV_MAG (Id INTEGER PRIMARY KEY, CodArt TEXT REFERENCES ANAG_ART (CodArt) ON DELETE "
                  "CASCADE);" +
                  fill("MOV_MAG", 20000, "CodArt", "printf('A%05d', x % 3000)")},
        Shape{"MovementsOnTheirRootPageAlone",
              Articles + "CREATE TABLE MOV_MAG (CodArt TEXT);" + fill("MOV_MAG", 3, "CodArt", "printf('A%05d', x)")}),
    [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

// A table named twice, in another letter case, is emptied once: its pages are freed once.
TEST_F(EmptiedCopy, EmptiesATableNamedTwiceOnce) {
    makeSource(Articles + Movements);
    constexpr std::array<std::string_view, 2> Twice = {"MOV_MAG", "mov_mag"};
    ASSERT_TRUE(copyYear(true, Twice));
    EXPECT_EQ(test::queryText(copied(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(contents(copied()), contents(deletedByTheEngine()));
}

// The pages left out are not written: the copy takes little room on disk.
TEST_F(EmptiedCopy, LeavesTheMovementsPagesUnwritten) {
    makeSource(Articles + Movements);
    ASSERT_TRUE(copyYear());
    struct stat copiedInfo {};
    ASSERT_EQ(::stat(copied().c_str(), &copiedInfo), 0);
    const auto movementPages = test::queryNumber(source(), "SELECT count(*) FROM dbstat WHERE name LIKE 'MOV_MAG%'");
    const auto pageSize = test::queryNumber(source(), "PRAGMA page_size");
    EXPECT_LE(static_cast<double>(copiedInfo.st_blocks) * 512,
              static_cast<double>(stdfs::file_size(source())) - (movementPages - 40) * pageSize);
}

struct Refusal {
    const char* name;
    std::string sql;
    std::string beforeTables = "";
    std::string besideArchive = "";                        // a file made next to the archive, by its suffix
    void (*damage)(const stdfs::path& archive) = nullptr;  // what another program did to the file
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// Writes a four-byte big-endian number into the file at `offset`, as the file format has them.
void writeNumberAt(const stdfs::path& file, std::uint64_t offset, std::uint32_t value) {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(static_cast<std::streamoff>(offset));
    const char big[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                         static_cast<char>(value)};
    bytes.write(big, 4);
    ASSERT_TRUE(bytes.good());
}

std::uint64_t pageOffset(const stdfs::path& file, long long page) {
    return static_cast<std::uint64_t>(page - 1) *
           static_cast<std::uint64_t>(test::queryNumber(file, "PRAGMA page_size"));
}

// The articles' tree leads, as its last child, to a page of the movements: that page has two
// owners, and freeing it would take it from the articles.
void articlesReachAMovementsPage(const stdfs::path& file) {
    const auto root =
        static_cast<long long>(test::queryNumber(file, "SELECT rootpage FROM sqlite_master WHERE name = 'ANAG_ART'"));
    const auto movements = static_cast<long long>(
        test::queryNumber(file, "SELECT max(pageno) FROM dbstat WHERE name = 'MOV_MAG' AND pagetype = 'leaf'"));
    // The right-most child of an interior table page, after its first eight bytes.
    writeNumberAt(file, pageOffset(file, root) + 8, static_cast<std::uint32_t>(movements));
}

// The free list names a page the articles still hold.
void aFreePageTheArticlesHold(const stdfs::path& file) {
    std::ifstream bytes(file, std::ios::binary);
    unsigned char header[40] = {};
    bytes.read(reinterpret_cast<char*>(header), sizeof header);
    const long long firstTrunk = (header[32] << 24) | (header[33] << 16) | (header[34] << 8) | header[35];
    ASSERT_NE(firstTrunk, 0);
    const auto articles = static_cast<long long>(
        test::queryNumber(file, "SELECT max(pageno) FROM dbstat WHERE name = 'ANAG_ART' AND pagetype = 'leaf'"));
    // The trunk's first leaf, after the next trunk's number and the count of leaves.
    writeNumberAt(file, pageOffset(file, firstTrunk) + 8, static_cast<std::uint32_t>(articles));
}

const std::string WithAFreeList = "CREATE TABLE Scarto (T TEXT);" +
                                  fill("Scarto", 5000, "T", "printf('%.*c', 200, 'x')") + Articles + Movements +
                                  "DROP TABLE Scarto;";

class EmptiedCopyRefusals : public EmptiedCopy, public ::testing::WithParamInterface<Refusal> {};

// Where deleting the rows would do more than free their pages, or where the file is not what its
// header says, the archive is copied whole.
TEST_P(EmptiedCopyRefusals, CopiesTheArchiveWhole) {
    makeSource(GetParam().sql, GetParam().beforeTables);
    if (GetParam().damage) GetParam().damage(source());
    if (!GetParam().besideArchive.empty()) {
        test::writeHostFile(stdfs::path(source().string() + GetParam().besideArchive), "");
    }
    EXPECT_FALSE(copyYear(GetParam().name != std::string("WriteAheadLog")));
    if (GetParam().name == std::string("WriteAheadLog")) {
        // Copied by the engine's own backup: the same rows, the log's included.
        EXPECT_EQ(contents(copied()), contents(source()));
    } else {
        EXPECT_EQ(test::fileBytes(copied()), test::fileBytes(source()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, EmptiedCopyRefusals,
    ::testing::Values(Refusal{"ATriggerOnTheMovements", Articles + Movements +
                                                            "CREATE TABLE Registro (Id INTEGER);"
                                                            "CREATE TRIGGER MOV_MAG_Cancellato AFTER DELETE ON MOV_MAG "
                                                            "BEGIN INSERT INTO Registro VALUES (old.Id); END;"},
                      Refusal{"AutoVacuum", Articles + Movements, "PRAGMA auto_vacuum = FULL;"},
                      Refusal{"IncrementalVacuum", Articles + Movements, "PRAGMA auto_vacuum = INCREMENTAL;"},
                      Refusal{"WriteAheadLog", Articles + Movements, "PRAGMA journal_mode = WAL;"},
                      Refusal{"AVirtualTableOfThatName", Articles + "CREATE VIRTUAL TABLE MOV_MAG USING fts5(CodArt);" +
                                                             fill("MOV_MAG", 200, "CodArt", "printf('A%05d', x)")},
                      Refusal{"AForeignKeyToTheMovements",
                              Articles + Movements +
                                  "CREATE TABLE Righe (Id INTEGER PRIMARY KEY, Mov INTEGER REFERENCES MOV_MAG (Id) "
                                  "ON DELETE CASCADE);" +
                                  fill("Righe", 500, "Mov", "x")},
                      Refusal{"APageOfTwoTrees", Articles + Movements, "", "", articlesReachAMovementsPage},
                      Refusal{"AFreePageATreeHolds", WithAFreeList, "", "", aFreePageTheArticlesHold},
                      Refusal{"AJournalBeside", Articles + Movements, "", "-journal"},
                      Refusal{"ALogBeside", Articles + Movements, "", "-wal"}),
    [](const ::testing::TestParamInfo<Refusal>& refusal) { return std::string(refusal.param.name); });

// A file longer than its header says, or not a database at all, is copied as it is.
TEST_F(EmptiedCopy, CopiesAFileThatIsNotAsItsHeaderSaysWhole) {
    makeSource(Articles + Movements);
    test::writeHostFile(drive.host("Dati/2023/extra"), std::string(4096, 'x'));
    const std::string bytes = test::fileBytes(source()) + std::string(4096, '\0');
    test::writeHostFile(source(), bytes);
    EXPECT_FALSE(copyYear());
    EXPECT_EQ(test::fileBytes(copied()), bytes);

    test::writeHostFile(source(), "not a database, although named like one");
    stdfs::remove_all(copied().parent_path());
    EXPECT_FALSE(copyYear(false));
    EXPECT_EQ(test::fileBytes(copied()), "not a database, although named like one");
}

// While another user is writing into the archive (its journal beside it), the pages cannot be
// chosen with certainty: the archive is copied whole, under the lock, without the writer's
// change under way.
TEST_F(EmptiedCopy, CopiesAnArchiveAWriterHoldsWhole) {
    makeSource(Articles + Movements);
    const std::string before = test::fileBytes(source());
    Database writer(source(), Database::Mode::ReadWrite);
    writer.exec("BEGIN IMMEDIATE; DELETE FROM MOV_MAG");
    EXPECT_FALSE(copyYear());
    writer.exec("ROLLBACK");
    EXPECT_EQ(test::fileBytes(copied()), before);
    EXPECT_FALSE(stdfs::exists(copied().string() + "-journal"));
}

}  // namespace
}  // namespace riapri::sqlite
