// riapri --undo-opening as the operator runs it: real processes on a generated installation, the
// work of the opening year written by plain SQL, the results read back by plain SQL and bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/sqlite_inspect.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

const std::string Opening = std::to_string(test::TestYears.opening());
const std::string Closing = std::to_string(test::TestYears.closing);

class UndoOpening : public ProgramRun {
protected:
    Finished riapri(const std::string& arguments, const std::string& today = Opening + "-03-05") const {
        return command(arguments, {{"RIAPRI_TODAY", today}});
    }
    void openAll() {
        const Finished run = riapri("--unattended");
        ASSERT_EQ(run.status, 0) << run.out;
    }
    // Work of the opening year, as the suite's users would do it: a sale, an invoice, its number, its
    // due date. The due dates the opening kept from the closing year are no work of the year.
    void workInOpeningYear(int n) {
        execute(openingArchive(n),
                "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta) "
                "VALUES (900, '" +
                    Opening +
                    "-02-10 00:00:00', '01', 'S', 'VENDITA', 'ART00010', -1);"
                    "INSERT INTO T_FATTURE (Numero, DataDoc, CodCliFor, Totale) VALUES (1, '" +
                    Opening +
                    "-02-10 00:00:00', 'C0001', 12.5);"
                    "UPDATE CONTATORI SET Progr_Fatture = 1;"
                    "INSERT INTO SCADENZIARIO (scadenza, Importo, CodCliFor) VALUES ('" +
                    Opening + "-04-30 00:00:00', 12.5, 'C0001');");
    }
    std::vector<stdfs::path> setAsideFolders(int n) const {
        std::vector<stdfs::path> found;
        for (const auto& entry : stdfs::directory_iterator(companyFolder(n))) {
            if (entry.path().filename().string().starts_with("Annullata_" + Opening + "_0503" + Opening + "_")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    std::vector<std::string> copies() const {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(made.root)) {
            if (entry.path().filename().string().starts_with("Copia_dati_")) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    stdfs::path openingFolder(int n) const { return companyFolder(n) / Opening; }
};

// The whole path of an undo: refused without the confirmation of the year's own work, then done,
// then the company opened again by the next run from the closing year as it stands.
TEST_F(UndoOpening, SetsTheWholeYearAsideAndTheNextRunOpensTheCompanyAgain) {
    install({1, 2}, 12, 40);
    openAll();
    workInOpeningYear(1);
    const auto year = folderTree(openingFolder(1));
    const auto company2 = folderTree(companyFolder(2));
    const auto copiesBefore = copies();

    const Finished unconfirmed = riapri("--undo-opening 1 --yes");
    EXPECT_EQ(unconfirmed.status, 2) << unconfirmed.out;
    EXPECT_NE(unconfirmed.out.find("progress: L'ESERCIZIO " + Opening +
                                   " DELL'AZIENDA N. 1 CONTIENE LAVORO PROPRIO: 1 MOVIMENTO, 1 DOCUMENTO, 1 SCADENZA, "
                                   "1 CONTATORE IN USO CHE NON SARANNO PIU' NELL'ARCHIVIO IN USO"),
              std::string::npos)
        << unconfirmed.out;
    EXPECT_NE(unconfirmed.out.find("--with-year-work"), std::string::npos) << unconfirmed.out;
    EXPECT_EQ(folderTree(openingFolder(1)), year);
    EXPECT_TRUE(setAsideFolders(1).empty());
    EXPECT_EQ(copies(), copiesBefore);

    const Finished undone = riapri("--undo-opening 1 --yes --with-year-work");
    ASSERT_EQ(undone.status, 0) << undone.out;
    const std::vector<stdfs::path> aside = setAsideFolders(1);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(folderTree(aside[0]), year);
    EXPECT_FALSE(stdfs::exists(openingFolder(1)));
    EXPECT_EQ(folderTree(companyFolder(2)), company2);
    EXPECT_NE(undone.out.find("progress: APERTURA " + Opening + " DELL'AZIENDA N. 1 ANNULLATA: ARCHIVIO SPOSTATO IN " +
                              "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\esercizi\\Azienda_1\\" +
                              aside[0].filename().string()),
              std::string::npos)
        << undone.out;
    // The safety copy was made before the change: it holds the year as it was.
    const stdfs::path copy = made.root / ("Copia_dati_0503" + Opening + "_2");
    ASSERT_EQ(copies().size(), copiesBefore.size() + 1);
    EXPECT_EQ(folderTree(copy / "esercizi" / "Azienda_1" / Opening), year);
    const std::string report = "riepilogo_Annullamento_" + Opening + "_0503" + Opening + "_";
    bool reported = false;
    for (const auto& entry : stdfs::directory_iterator(made.dataFolder / "Tmp")) {
        reported = reported || entry.path().filename().string().starts_with(report);
    }
    EXPECT_TRUE(reported) << undone.out;

    const Finished reopened = riapri("--unattended");
    ASSERT_EQ(reopened.status, 0) << reopened.out;
    EXPECT_NE(reopened.out.find("summary: companies opened 1, passed over 1, failed 0"), std::string::npos)
        << reopened.out;
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM RIAPRI_APERTURA WHERE Anno = " + Opening), 1);
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG WHERE TipoMov <> 'RIAPERTURA'"), 0);
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM T_FATTURE"), 0);
    for (const char* depot : {"01", "02"}) {
        const double closed =
            queryNumber(closingArchive(1), std::string("SELECT total(Qta) FROM MOV_MAG WHERE Dep = '") + depot +
                                               "' AND upper(trim(CodArt)) IN (SELECT "
                                               "upper(trim(CodArt)) FROM ANAG_ART)");
        const double carried =
            queryNumber(openingArchive(1), std::string("SELECT total(Qta) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' "
                                                       "AND Dep = '") +
                                               depot + "'");
        EXPECT_EQ(carried, closed) << depot;
    }
    EXPECT_EQ(folderTree(companyFolder(2)), company2);
    // The set-aside year stays as it was, beside the new one.
    EXPECT_EQ(folderTree(aside[0]), year);
}

struct RefusedCase {
    const char* name;
    bool opened;  // the installation was opened first
    const char* args;
    const char* today;  // month and day, in the opening year or "closing" for a day of the closing year
    int status;
    const char* says;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedUndo : public UndoOpening, public testing::WithParamInterface<RefusedCase> {};

// An undo that cannot or may not go on changes nothing: no year folder, no safety copy.
TEST_P(RefusedUndo, ChangesNothing) {
    const RefusedCase& c = GetParam();
    install({1, 2}, 10, 20);
    if (c.opened) openAll();
    const auto companies = folderTree(made.dataFolder / "esercizi");
    const auto copiesBefore = copies();
    const std::string today = std::string(c.today) == "closing" ? Closing + "-12-15" : Opening + "-" + c.today;
    const Finished undo = riapri(c.args, today);
    EXPECT_EQ(undo.status, c.status) << undo.out;
    EXPECT_NE(undo.out.find(c.says), std::string::npos) << undo.out;
    EXPECT_EQ(folderTree(made.dataFolder / "esercizi"), companies);
    EXPECT_EQ(copies(), copiesBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedUndo,
                         testing::Values(RefusedCase{"NotOpened", false, "--undo-opening 1 --yes --with-year-work",
                                                     "03-05", 1, "NON RISULTA ESEGUITA: NIENTE DA ANNULLARE"},
                                         RefusedCase{"OutsideTheOpeningYear", true,
                                                     "--undo-opening 1 --yes --with-year-work", "closing", 2,
                                                     "is not within fiscal year"},
                                         RefusedCase{"UnconfirmedWithoutATerminal", true,
                                                     "--undo-opening 1 --with-year-work", "03-05", 2, "add --yes"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct KillCase {
    const char* name;
    const char* point;
    int nextStatus;  // of the next attempt: done, or nothing left to undo
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledUndo : public UndoOpening, public testing::WithParamInterface<KillCase> {};

// Killed right before or right after its rename, the undo leaves the year in one piece at one of
// its two names; the next attempt ends with exactly one set-aside folder holding the whole year.
TEST_P(KilledUndo, TheNextAttemptEndsWithOneWholeSetAsideYear) {
    const KillCase& c = GetParam();
    install({1, 2}, 10, 20);
    openAll();
    const auto year = folderTree(openingFolder(1));
    const auto company2 = folderTree(companyFolder(2));
    const Finished killed = command("--undo-opening 1 --yes --with-year-work", {{"RIAPRI_TEST_STOP_AT", c.point}});
    ASSERT_EQ(killed.status, 128 + 9) << killed.out;

    const Finished next = riapri("--undo-opening 1 --yes --with-year-work");
    EXPECT_EQ(next.status, c.nextStatus) << next.out;
    const std::vector<stdfs::path> aside = setAsideFolders(1);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(folderTree(aside[0]), year);
    EXPECT_FALSE(stdfs::exists(openingFolder(1)));
    EXPECT_EQ(folderTree(companyFolder(2)), company2);
}

INSTANTIATE_TEST_SUITE_P(Points, KilledUndo,
                         testing::Values(KillCase{"BeforeTheRename", "year-before-set-aside@1", 0},
                                         KillCase{"AfterTheRename", "year-set-aside@1", 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace riapri::test

#endif
