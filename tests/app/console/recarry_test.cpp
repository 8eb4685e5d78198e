#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/archive_state.h"
#include "support/program_run.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

#ifdef RIAPRI_PROGRAM

namespace stdfs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

const std::string Opening = std::to_string(test::TestYears.opening());
const std::string Closing = std::to_string(test::TestYears.closing);
// The opening movements the opening writes, as a condition on MOV_MAG.
const std::string OpeningMovements =
    "TipoMov = 'RIAPERTURA' AND DataMov = '" + Opening + "-01-01 00:00:00' AND Dep IN ('01', '02')";

// An installation opened, then lived in: late postings in the closing year of company 1 and work
// of the opening year in it, as an office does in the weeks after the opening.
class Recarry : public ProgramRun {
protected:
    void SetUp() override {
        install({1, 2}, 24, 160);
        const auto opening = runToEnd();
        ASSERT_EQ(opening->exitStatus(), 0) << opening->output();
    }

    // Three late postings dated 31 December of the closing year: a load of an article already
    // carried, an adjustment that brings another to zero in depot 2, and two new articles with a load
    // (one code with an apostrophe).
    void postLate() {
        loaded = queryText(closingArchive(1),
                           "SELECT CodArt FROM ANAG_ART WHERE Giacenza1 > 0 AND CodArt GLOB 'ART[0-9]*' "
                           "ORDER BY CodArt LIMIT 1");
        zeroed = queryText(closingArchive(1),
                           "SELECT CodArt FROM ANAG_ART WHERE Giacenza2 > 0 AND CodArt GLOB 'ART[0-9]*' "
                           "AND CodArt <> '" +
                               loaded + "' ORDER BY CodArt LIMIT 1");
        const double zeroedStock =
            queryNumber(closingArchive(1), "SELECT Giacenza2 FROM ANAG_ART WHERE CodArt = '" + zeroed + "'");
        const std::string late = "'" + Closing + "-12-31 00:00:00'";
        execute(closingArchive(1),
                "INSERT INTO ANAG_ART (CodArt, DescrArt, CodIva, CostoStandard, CostoMedio, CostoUltimo) "
                "VALUES ('NUOVO01', 'Articolo nuovo', '22', 1.5, 1.5, 1.5), "
                "('Nuovo''02', 'Con apostrofo', '10', 2, 2, 2);"
                "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta) VALUES "
                "(90001, " +
                    late + ", '01', 'C', 'ACQUISTO', '" + loaded +
                    "', 7),"
                    "(90002, " +
                    late + ", '02', 'S', 'RETTIFICA', '" + zeroed + "', " + std::to_string(-zeroedStock) +
                    "),"
                    "(90003, " +
                    late +
                    ", '01', 'C', 'ACQUISTO', 'NUOVO01', 12.5),"
                    "(90004, " +
                    late + ", '02', 'C', 'ACQUISTO', 'Nuovo''02', 4);");
    }

    // The opening year's own work: a sale, a document, counters in use.
    void workInOpeningYear() {
        const std::string counter = queryText(openingArchive(1), "SELECT Progr_Mov_Mag FROM Contatori");
        documentTable = queryText(openingArchive(1),
                                  "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'T\\_%' "
                                  "ESCAPE '\\' ORDER BY name LIMIT 1");
        execute(openingArchive(1),
                "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta) VALUES (" +
                    counter + ", '" + Opening + "-02-10 00:00:00', '01', 'S', 'VENDITA', '" + loaded +
                    "', -2);"
                    "UPDATE Contatori SET Progr_Mov_Mag = Progr_Mov_Mag + 1, Progr_Fatture = 5;"
                    "INSERT INTO \"" +
                    documentTable + "\" (Numero, DataDoc, CodCliFor, Totale) VALUES (1, '" + Opening +
                    "-02-10 00:00:00', 'C0001', 99.5);");
    }

    std::unique_ptr<ProgramProcess> program(const std::vector<std::string>& arguments,
                                            const std::map<std::string, std::string>& more = {}) const {
        auto process = std::make_unique<ProgramProcess>(RIAPRI_PROGRAM, arguments, settings(more));
        process->wait();
        return process;
    }

    // The opening year's rows that a re-carry must keep exactly: every table but the stock
    // columns, the movement counter, the opening movements, the mark and the record.
    std::string keptRows(const stdfs::path& archive) const {
        std::string kept;
        for (const auto& table :
             queryRows(archive,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                       "NOT IN ('ANAG_ART', 'MOV_MAG', 'CONTATORI', 'RIAPRI_APERTURA', 'RIAPRI_MOVIMENTI', "
                       "'RIAPRI_ARTICOLI', 'RIAPRI_CONTATORE') "
                       "ORDER BY name")) {
            kept += table[0] + "\n" + joined(queryRows(archive, "SELECT * FROM \"" + table[0] + "\" ORDER BY rowid"));
        }
        kept += "MOV_MAG\n" + joined(queryRows(archive, "SELECT rowid, * FROM MOV_MAG WHERE NOT (" + OpeningMovements +
                                                            ") ORDER BY rowid"));
        kept += "ANAG_ART\n" +
                joined(queryRows(archive,
                                 "SELECT rowid, CodArt, DescrArt, CodIva, CostoStandard, "
                                 "CostoMedio, CostoUltimo, UnitaMisura, PrezzoVendita "
                                 "FROM ANAG_ART WHERE CodArt NOT IN ('NUOVO01', 'Nuovo''02') ORDER BY rowid"));
        kept += "CONTATORI\n";
        for (const auto& column : queryRows(archive,
                                            "SELECT name FROM pragma_table_info('CONTATORI') "
                                            "WHERE lower(name) <> 'progr_mov_mag'")) {
            kept += column[0] + "=" + queryText(archive, "SELECT \"" + column[0] + "\" FROM Contatori") + "\n";
        }
        return kept;
    }

    static std::string joined(const Rows& rows) {
        std::string text;
        for (const auto& row : rows) {
            for (const auto& cell : row) text += cell + "|";
            text += "\n";
        }
        return text;
    }

    std::string loaded;
    std::string zeroed;
    std::string documentTable;
};

TEST_F(Recarry, LatePostingsAreCarriedAndTheOpeningYearsOwnWorkIsKept) {
    postLate();
    workInOpeningYear();
    const std::string keptBefore = keptRows(openingArchive(1));
    const double counterBefore = queryNumber(openingArchive(1), "SELECT Progr_Mov_Mag FROM Contatori");
    const Rows numbersBefore = queryRows(
        openingArchive(1), "SELECT Progr_Mov_Mag FROM MOV_MAG WHERE " + OpeningMovements + " ORDER BY Progr_Mov_Mag");
    const std::string company2 = dumpDatabase(openingArchive(2));

    const auto recarry = program({"--recarry", "--yes"}, {{"RIAPRI_TODAY", Opening + "-03-06"}});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    EXPECT_NE(recarry->output().find("summary: companies carried again 1, unchanged 1, not opened 0, failed 0"),
              std::string::npos)
        << recarry->output();
    EXPECT_NE(recarry->output().find("summary: quantities changed 4"), std::string::npos) << recarry->output();
    EXPECT_NE(recarry->output().find("NUOVO RIPORTO DELLE GIACENZE ESEGUITO CORRETTAMENTE: 1 AZIENDA RIPORTATA DI "
                                     "NUOVO, 4 QUANTITA' CAMBIATE, 1 AZIENDA INVARIATA"),
              std::string::npos)
        << recarry->output();
    EXPECT_TRUE(stdfs::is_directory(made.root / ("Copia_dati_0603" + Opening)));
    // Each company's message says what the re-carry did to it: carried again, or left unchanged.
    const auto nameOf = [this](int n) {
        return queryText(closingArchive(n),
                         "SELECT Ragione_Sociale1 FROM AZIENDE WHERE ID_Azienda = 'Azienda_" + std::to_string(n) + "'");
    };
    EXPECT_NE(
        recarry->output().find("message: Nuovo riporto delle giacenze per l'azienda " + nameOf(1) + " eseguito\n"),
        std::string::npos)
        << recarry->output();
    EXPECT_NE(recarry->output().find("message: Nuovo riporto delle giacenze per l'azienda " + nameOf(2) +
                                     ": nessuna quantità riportata è cambiata, l'archivio " + Opening +
                                     " è rimasto invariato\n"),
              std::string::npos)
        << recarry->output();

    // Every row of the year's own is as it was.
    EXPECT_EQ(keptRows(openingArchive(1)), keptBefore);
    EXPECT_EQ(dumpDatabase(openingArchive(2)), company2);

    // The articles made in the closing year after the opening join the opening year's list.
    EXPECT_EQ(queryRows(openingArchive(1),
                        "SELECT CodArt, DescrArt, CodIva, CostoMedio FROM ANAG_ART WHERE CodArt IN ('NUOVO01', "
                        "'Nuovo''02') ORDER BY CodArt"),
              (Rows{{"Nuovo'02", "Con apostrofo", "10", "2.0"}, {"NUOVO01", "Articolo nuovo", "22", "1.5"}}));
    EXPECT_NE(recarry->output().find("2 ARTICOLI NUOVI DEL"), std::string::npos) << recarry->output();

    // The opening movements carry the new closing stock of depots 1 and 2, nothing else.
    EXPECT_EQ(queryRows(openingArchive(1),
                        "SELECT CodArt, Dep, Qta FROM MOV_MAG WHERE " + OpeningMovements + " ORDER BY CodArt, Dep"),
              queryRows(closingArchive(1),
                        "SELECT CodArt, '01', Giacenza1 FROM ANAG_ART WHERE Giacenza1 <> 0 UNION ALL "
                        "SELECT CodArt, '02', Giacenza2 FROM ANAG_ART WHERE Giacenza2 <> 0 ORDER BY 1, 2"));
    EXPECT_EQ(queryRows(openingArchive(1), "SELECT Qta FROM MOV_MAG WHERE CodArt = 'NUOVO01' AND " + OpeningMovements),
              (Rows{{"12.5"}}));
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG WHERE CodArt = '" + zeroed +
                                                 "' AND Dep = '02' AND " + OpeningMovements),
              0);

    // The opening year's stock is the sum of all its movements (the sale included).
    for (const std::string& code : {loaded, zeroed, std::string("NUOVO01")}) {
        EXPECT_EQ(
            queryRows(openingArchive(1), "SELECT Giacenza1, Giacenza2 FROM ANAG_ART WHERE CodArt = '" + code + "'"),
            queryRows(openingArchive(1),
                      "SELECT total(CASE WHEN Dep = '01' THEN Qta END), total(CASE WHEN Dep = '02' THEN Qta "
                      "END) FROM MOV_MAG WHERE CodArt = '" +
                          code + "'"))
            << code;
    }

    // Numbers: the replaced ones reused, one more above them all, each unique and below the counter.
    const Rows numbersAfter = queryRows(
        openingArchive(1), "SELECT Progr_Mov_Mag FROM MOV_MAG WHERE " + OpeningMovements + " ORDER BY Progr_Mov_Mag");
    ASSERT_EQ(numbersAfter.size(), numbersBefore.size() + 1);  // one depot 2 row gone, two new articles' rows more
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) - count(DISTINCT Progr_Mov_Mag) FROM MOV_MAG"), 0);
    const double counterAfter = queryNumber(openingArchive(1), "SELECT Progr_Mov_Mag FROM Contatori");
    EXPECT_GE(counterAfter, counterBefore);
    EXPECT_GT(counterAfter, queryNumber(openingArchive(1), "SELECT max(Progr_Mov_Mag) FROM MOV_MAG"));

    // The mark records the re-carry beside the opening.
    EXPECT_EQ(queryRows(openingArchive(1), "SELECT Anno, Programma FROM RIAPRI_APERTURA ORDER BY Eseguita"),
              (Rows{{Opening, "riapri"}, {Opening, "riapri --recarry"}}));

    // Carried again with nothing changed since, neither year's archive is written, and no safety
    // copy is made.
    const std::string bytes = fileBytes(openingArchive(1));
    const std::string closingBytes = fileBytes(closingArchive(1));
    const auto again = program({"--recarry", "--yes"}, {{"RIAPRI_TODAY", Opening + "-03-07"}});
    ASSERT_EQ(again->exitStatus(), 0) << again->output();
    EXPECT_NE(again->output().find("summary: companies carried again 0, unchanged 2"), std::string::npos)
        << again->output();
    EXPECT_EQ(fileBytes(openingArchive(1)), bytes);
    EXPECT_EQ(fileBytes(closingArchive(1)), closingBytes);
    EXPECT_EQ(dumpDatabase(openingArchive(2)), company2);
    EXPECT_FALSE(stdfs::exists(made.root / ("Copia_dati_0703" + Opening)));
    EXPECT_NE(again->output().find("COPIA DI SALVATAGGIO NON NECESSARIA"), std::string::npos) << again->output();
}

TEST_F(Recarry, TheReportListsEveryChangedQuantity) {
    postLate();
    const std::string carriedBefore = queryText(openingArchive(1), "SELECT Qta FROM MOV_MAG WHERE CodArt = '" + loaded +
                                                                       "' AND Dep = '01' AND " + OpeningMovements);
    const auto recarry = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    std::vector<stdfs::path> reports;
    for (const auto& entry : stdfs::directory_iterator(made.dataFolder / "Tmp")) {
        if (entry.path().filename().string().starts_with("riepilogo_Riporto_")) reports.push_back(entry.path());
    }
    ASSERT_EQ(reports.size(), 1u);
    const std::string page = fileBytes(reports.front());
    EXPECT_NE(page.find("Quantità riportate cambiate: 4"), std::string::npos);
    // The load of 7 on an article carried: before and after, as the accountant reads them.
    std::string before = carriedBefore;
    if (before.size() > 2 && before.ends_with(".0")) before.resize(before.size() - 2);
    std::replace(before.begin(), before.end(), '.', ',');
    EXPECT_NE(page.find("<tr><td>" + loaded + "</td><td>1</td><td class=\"n\">" + before + "</td>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<tr><td>NUOVO01</td><td>1</td><td class=\"n\">0</td><td class=\"n\">12,5</td>"),
              std::string::npos)
        << page;
}

TEST_F(Recarry, ThePreviewShowsTheChangesAndTouchesNothing) {
    postLate();
    // Every file's bytes and time, the whole drive's.
    const auto before = filesWithTimes(drive.root());
    const auto preview = program({"--preview", "--recarry", "--format", "json"});
    EXPECT_EQ(preview->exitStatus(), 0) << preview->output();
    EXPECT_EQ(filesWithTimes(drive.root()), before);
    const std::string& out = preview->output();
    EXPECT_NE(out.find("{\"number\": 1, \"action\": \"recarry\""), std::string::npos) << out;
    EXPECT_NE(out.find("{\"number\": 2, \"action\": \"unchanged\""), std::string::npos) << out;
    EXPECT_NE(out.find("{\"article\": \"NUOVO01\", \"depot\": 1, \"before\": 0, \"after\": 12.5}"), std::string::npos)
        << out;
    EXPECT_NE(out.find("{\"article\": \"" + zeroed + "\", \"depot\": 2"), std::string::npos) << out;

    // What it foresaw is what the re-carry does.
    const auto recarry = program({"--recarry", "--yes"});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    EXPECT_NE(recarry->output().find("summary: quantities changed 4"), std::string::npos) << recarry->output();
}

// After the opening the closing year lives on: the run's preview says which opened company's
// closing year changed since its stock was carried, until a re-carry carries it again.
TEST_F(Recarry, TheRunsPreviewTellsWhichClosingYearChangedSinceTheCarry) {
    const std::string due = "l'esercizio " + Closing + " è cambiato dopo l'ultimo riporto delle giacenze";
    const auto untouched = program({"--preview"});
    EXPECT_EQ(untouched->output().find(due), std::string::npos) << untouched->output();

    postLate();
    const auto text = program({"--preview"});
    const std::string& out = text->output();
    const std::size_t second = out.find("\nAzienda 2");
    ASSERT_NE(second, std::string::npos) << out;
    const std::size_t told = out.find("  da riportare di nuovo: " + due + ": 4 quantità riportate nel " + Opening);
    EXPECT_LT(told, second) << out;
    EXPECT_EQ(out.find("da riportare di nuovo", second), std::string::npos) << out;
    EXPECT_NE(out.find("  - Azienda 1: " + due), std::string::npos) << out;
    const auto json = program({"--preview", "--format", "json"});
    EXPECT_NE(json->output().find("\"quantities_to_carry_again\": 4}"), std::string::npos) << json->output();
    EXPECT_NE(json->output().find("\"quantities_to_carry_again\": 0}"), std::string::npos) << json->output();

    ASSERT_EQ(program({"--recarry", "--yes"})->exitStatus(), 0);
    const auto after = program({"--preview"});
    EXPECT_EQ(after->output().find(due), std::string::npos) << after->output();
    EXPECT_NE(after->output().find("già aperta, verrebbe saltata"), std::string::npos) << after->output();
}

TEST_F(Recarry, ACompanyNotOpenedIsReportedAndLeftAlone) {
    stdfs::remove_all(companyFolder(2) / Opening);
    // Told plainly, and no error: there is nothing to carry again.
    const auto named = program({"--recarry", "--yes", "--company", "2"});
    EXPECT_EQ(named->exitStatus(), 0) << named->output();
    EXPECT_NE(named->output().find("AZIENDA N. 2 NON APERTA"), std::string::npos) << named->output();
    EXPECT_NE(named->output().find("ESEGUIRE PRIMA LA RIAPERTURA"), std::string::npos) << named->output();
    EXPECT_EQ(named->output().find("CONCLUSO CON ERRORI"), std::string::npos) << named->output();
    const auto foreseen = program({"--preview", "--recarry", "--company", "2"});
    EXPECT_EQ(foreseen->exitStatus(), 0) << foreseen->output();
    EXPECT_FALSE(stdfs::exists(companyFolder(2) / Opening));
    // Nothing to carry again: no safety copy beside the first run's.
    int copies = 0;
    for (const auto& entry : stdfs::directory_iterator(made.root)) {
        copies += entry.path().filename().string().starts_with("Copia_dati_");
    }
    EXPECT_EQ(copies, 1);

    postLate();
    const auto all = program({"--recarry", "--yes"});
    EXPECT_EQ(all->exitStatus(), 0) << all->output();
    EXPECT_NE(all->output().find("summary: companies carried again 1, unchanged 0, not opened 1, failed 0"),
              std::string::npos)
        << all->output();
    EXPECT_FALSE(stdfs::exists(companyFolder(2) / Opening));
}

TEST_F(Recarry, NeedsConfirmationAndTheOpeningYear) {
    postLate();
    const auto before = folderTree(made.dataFolder);
    const auto unconfirmed = program({"--recarry"});
    EXPECT_EQ(unconfirmed->exitStatus(), 2);
    const auto outsideTheYear =
        program({"--recarry", "--yes"}, {{"RIAPRI_TODAY", std::to_string(test::TestYears.opening() + 1) + "-01-02"}});
    EXPECT_EQ(outsideTheYear->exitStatus(), 2);
    EXPECT_EQ(folderTree(made.dataFolder), before);
}

// The program's own opening movements: those bearing every column the opening sets alike.
const std::string ProgramMovements =
    OpeningMovements +
    " AND Carico_Scarico = 'C' AND DescrMov = 'RIPORTO DA ESERCIZIO PRECEDENTE' AND "
    "CodCliFor = 'TERVAL' AND TipoCliFor = 'F' AND TipoDoc = 'RIAPERTURA' AND NumDoc = "
    "'0'";
// The closing stock of depots 1 and 2, as the opening movements carry it.
const std::string ClosingCarried =
    "SELECT CodArt, '01', Giacenza1 FROM ANAG_ART WHERE Giacenza1 <> 0 UNION ALL "
    "SELECT CodArt, '02', Giacenza2 FROM ANAG_ART WHERE Giacenza2 <> 0 ORDER BY 1, 2";

// Opening rows the office entered by hand, in its own words and numbers, for an article the
// program carries and one it does not: no re-carry changes or removes them, with or without a
// change in the closing year.
TEST_F(Recarry, OpeningRowsEnteredByHandAreKeptAsEntered) {
    const std::string carriedArticle =
        queryText(openingArchive(1), "SELECT CodArt FROM MOV_MAG WHERE " + ProgramMovements +
                                         " AND Dep = '01' ORDER BY CodArt "
                                         "DESC LIMIT 1");
    execute(openingArchive(1),
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, TipoMov, CodArt, Qta, "
            "NumDoc) SELECT Progr_Mov_Mag, '" +
                Opening +
                "-01-01 00:00:00', '01', 'C', 'apertura manuale', 'RIAPERTURA', 'ART00005', 4, 'M1' FROM "
                "Contatori UNION ALL SELECT Progr_Mov_Mag + 1, '" +
                Opening + "-01-01 00:00:00', '01', 'C', 'apertura manuale', 'RIAPERTURA', '" + carriedArticle +
                "', 3, 'M2' FROM Contatori; UPDATE Contatori SET Progr_Mov_Mag = Progr_Mov_Mag + 2");
    workInOpeningYear();
    const std::string byHand = "SELECT rowid, * FROM MOV_MAG WHERE DescrMov = 'apertura manuale' ORDER BY rowid";
    const Rows entered = queryRows(openingArchive(1), byHand);
    ASSERT_EQ(entered.size(), 2u);

    // Nothing changed in the closing year: nothing to do, not a byte written.
    const std::string bytes = fileBytes(openingArchive(1));
    const auto unchanged = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(unchanged->exitStatus(), 0) << unchanged->output();
    EXPECT_NE(unchanged->output().find("summary: companies carried again 0, unchanged 1"), std::string::npos)
        << unchanged->output();
    EXPECT_EQ(fileBytes(openingArchive(1)), bytes);

    postLate();
    std::set<std::string> reportsBefore;
    for (const auto& entry : stdfs::directory_iterator(made.dataFolder / "Tmp")) {
        reportsBefore.insert(entry.path().filename().string());
    }
    const auto recarry = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    EXPECT_NE(recarry->output().find("summary: quantities changed 4"), std::string::npos) << recarry->output();
    EXPECT_EQ(queryRows(openingArchive(1), byHand), entered);
    // The program's rows carry the closing stock; the office's stand beside them.
    EXPECT_EQ(queryRows(openingArchive(1),
                        "SELECT CodArt, Dep, Qta FROM MOV_MAG WHERE " + ProgramMovements + " ORDER BY CodArt, Dep"),
              queryRows(closingArchive(1), ClosingCarried));
    // The report compares the closing stock with what the program carried, whatever the year's own
    // sales, counts only the program's rows, and lists the office's 1 January rows apart.
    std::vector<stdfs::path> reports;
    for (const auto& entry : stdfs::directory_iterator(made.dataFolder / "Tmp")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("riepilogo_Riporto_") && !reportsBefore.count(name)) reports.push_back(entry.path());
    }
    ASSERT_EQ(reports.size(), 1u);
    const std::string page = fileBytes(reports.front());
    EXPECT_EQ(page.find("RIPORTATO &ne; CHIUSO"), std::string::npos) << page;
    const std::string programRows =
        queryText(openingArchive(1), "SELECT count(*) FROM MOV_MAG WHERE " + ProgramMovements);
    EXPECT_NE(page.find(" (" + programRows + " movimenti di riapertura)"), std::string::npos) << page;
    EXPECT_NE(page.find("inserite dall'ufficio"), std::string::npos) << page;
    EXPECT_NE(page.find("<li>ART00005, deposito 01: 4</li>"), std::string::npos) << page;
    EXPECT_NE(page.find("<li>" + carriedArticle + ", deposito 01: 3</li>"), std::string::npos) << page;
}

// The office recodes one article in the new year (article and movements) and deletes another:
// a re-carry brings neither back, even with articles new in the closing year about, and lists them.
TEST_F(Recarry, ArticlesRecodedOrRemovedInTheNewYearAreNotBroughtBack) {
    const Rows two = queryRows(closingArchive(1),
                               "SELECT CodArt FROM ANAG_ART WHERE Giacenza1 > 0 AND CodArt GLOB 'ART000[1-9][0-9]' "
                               "ORDER BY CodArt DESC LIMIT 2");
    ASSERT_EQ(two.size(), 2u);
    const std::string recoded = two[0][0];
    const std::string removed = two[1][0];
    execute(openingArchive(1), "UPDATE ANAG_ART SET CodArt = '" + recoded + "-N' WHERE CodArt = '" + recoded +
                                   "'; UPDATE MOV_MAG SET CodArt = '" + recoded + "-N' WHERE CodArt = '" + recoded +
                                   "'; DELETE FROM ANAG_ART WHERE CodArt = '" + removed +
                                   "'; DELETE FROM MOV_MAG WHERE CodArt = '" + removed + "'");
    const std::string recodedRows = "SELECT rowid, * FROM MOV_MAG WHERE CodArt = '" + recoded + "-N' ORDER BY rowid";
    const Rows recodedBefore = queryRows(openingArchive(1), recodedRows);
    ASSERT_FALSE(recodedBefore.empty());
    postLate();

    const auto recarry = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    const std::string& out = recarry->output();
    for (const std::string& code : {recoded, removed}) {
        EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM ANAG_ART WHERE CodArt = '" + code + "'"), 0)
            << code;
        EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG WHERE CodArt = '" + code + "'"), 0)
            << code;
        EXPECT_NE(out.find("AZIENDA N. 1: " + code + " deposito 1 (giacenza di chiusura "), std::string::npos)
            << code << out;
    }
    EXPECT_EQ(queryRows(openingArchive(1), recodedRows), recodedBefore);
    EXPECT_NE(out.find("AZIENDA N. 1: " + recoded + " deposito 1 (riportato "), std::string::npos) << out;
    EXPECT_NE(out.find(", ora " + recoded + "-N deposito 01 "), std::string::npos) << out;
    EXPECT_NE(out.find(") modificato a mano nel " + Opening + ": non riportato"), std::string::npos) << out;
    EXPECT_NE(out.find("AZIENDA N. 1: " + removed + " deposito 1 (riportato "), std::string::npos) << out;
    EXPECT_NE(out.find(") rimosso a mano nel " + Opening + ": non riportato"), std::string::npos) << out;
    // The articles the closing year gained after the opening are added all the same.
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM ANAG_ART WHERE CodArt IN ('NUOVO01', 'Nuovo''02')"),
              2);

    // Carried again: the same, nothing brought back.
    const auto again = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(again->exitStatus(), 0) << again->output();
    EXPECT_EQ(queryNumber(openingArchive(1),
                          "SELECT count(*) FROM ANAG_ART WHERE CodArt IN ('" + recoded + "', '" + removed + "')"),
              0);
}

// A year opened before the program kept its record of what it wrote: its rows are those bearing
// the opening's columns, no article is added (each is listed), and the record is made.
TEST_F(Recarry, AYearOpenedBeforeTheRecordIsCarriedByTheOpeningsColumns) {
    execute(openingArchive(1), "DROP TABLE RIAPRI_MOVIMENTI; DROP TABLE RIAPRI_ARTICOLI; DROP TABLE RIAPRI_CONTATORE");
    postLate();
    const auto recarry = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    const std::string& out = recarry->output();
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM ANAG_ART WHERE CodArt IN ('NUOVO01', 'Nuovo''02')"),
              0);
    EXPECT_NE(
        out.find("AZIENDA N. 1: NUOVO01 deposito 1 (giacenza di chiusura 12,5) assente dall'anagrafica " + Opening),
        std::string::npos)
        << out;
    EXPECT_EQ(queryRows(openingArchive(1),
                        "SELECT CodArt, Dep, Qta FROM MOV_MAG WHERE " + ProgramMovements + " ORDER BY CodArt, Dep"),
              queryRows(closingArchive(1),
                        "SELECT * FROM (" + ClosingCarried + ") WHERE CodArt NOT IN ('NUOVO01', 'Nuovo''02')"));
    // The record now names the program's rows, and the articles not brought back stay so.
    EXPECT_EQ(queryRows(openingArchive(1), "SELECT Progr_Mov_Mag, CodArt, Dep, Qta FROM RIAPRI_MOVIMENTI ORDER BY 1"),
              queryRows(openingArchive(1), "SELECT Progr_Mov_Mag, CodArt, Dep, Qta FROM MOV_MAG WHERE " +
                                               ProgramMovements + " ORDER BY 1"));
    EXPECT_EQ(queryRows(openingArchive(1), "SELECT Progr_Mov_Mag FROM RIAPRI_CONTATORE"),
              queryRows(openingArchive(1), "SELECT Progr_Mov_Mag FROM CONTATORI"));
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM RIAPRI_ARTICOLI WHERE CodArt = 'NUOVO01'"), 1);
    const auto again = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(again->exitStatus(), 0) << again->output();
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM ANAG_ART WHERE CodArt = 'NUOVO01'"), 0);
}

// The undo counts as the year's work what the program did not write: after a re-carry raised the
// counter the year has none; an opening row entered by hand is the office's.
TEST_F(Recarry, TheUndoCountsOnlyTheOfficesWorkAfterARecarry) {
    postLate();
    const double counterBefore = queryNumber(openingArchive(1), "SELECT Progr_Mov_Mag FROM Contatori");
    const auto recarry = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    ASSERT_GT(queryNumber(openingArchive(1), "SELECT Progr_Mov_Mag FROM Contatori"), counterBefore);

    execute(openingArchive(1),
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, TipoMov, "
            "CodArt, Qta) VALUES (77777, '" +
                Opening +
                "-01-01 00:00:00', '01', 'C', 'apertura manuale', 'RIAPERTURA', "
                "'ART00005', 4)");
    const Finished refused = command("--undo-opening 1 --yes");
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_NE(refused.out.find("CONTIENE LAVORO PROPRIO: 1 MOVIMENTO, 0 DOCUMENTI, 0 SCADENZE, 0 CONTATORI IN USO"),
              std::string::npos)
        << refused.out;
    EXPECT_TRUE(stdfs::exists(openingArchive(1)));

    execute(openingArchive(1), "DELETE FROM MOV_MAG WHERE Progr_Mov_Mag = 77777");
    const Finished undone = command("--undo-opening 1 --yes");
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_NE(undone.out.find("NON CONTIENE LAVORO OLTRE L'APERTURA"), std::string::npos) << undone.out;
    EXPECT_FALSE(stdfs::exists(openingArchive(1)));
}

// The log heads a re-carry and an undo with their own words; an undo for a company the
// installation does not have says so.
TEST_F(Recarry, TheLogAndTheMessagesNameTheOperation) {
    const Finished missing = command("--undo-opening 4 --yes");
    EXPECT_NE(missing.status, 0) << missing.out;
    EXPECT_NE(missing.out.find("L'AZIENDA N. 4 NON ESISTE IN QUESTA INSTALLAZIONE"), std::string::npos) << missing.out;
    EXPECT_EQ(missing.out.find("NON RISULTA ESEGUITA"), std::string::npos) << missing.out;

    postLate();
    const auto recarry = program({"--recarry", "--yes", "--company", "1"});
    ASSERT_EQ(recarry->exitStatus(), 0) << recarry->output();
    const Finished undone = command("--undo-opening 2 --yes");
    ASSERT_EQ(undone.status, 0) << undone.out;
    const std::string log = fileBytes(made.dataFolder / "Tmp" / ("log_Riapertura_" + Opening + ".txt"));
    EXPECT_NE(log.find("\"nuovo riporto delle giacenze avviato il "), std::string::npos) << log;
    EXPECT_NE(log.find("\"annullamento dell'apertura " + Opening + " dell'azienda n. 2 avviato il "), std::string::npos)
        << log;
    // Each names its report in its own words.
    EXPECT_NE(log.find("\"riepilogo del nuovo riporto delle giacenze: "), std::string::npos) << log;
    EXPECT_NE(log.find("\"riepilogo dell'annullamento dell'apertura: "), std::string::npos) << log;
    EXPECT_EQ(log.find("\"riepilogo della riapertura: "), log.rfind("\"riepilogo della riapertura: ")) << log;
    // Only the opening itself is headed as one.
    std::size_t openings = 0;
    for (std::size_t at = log.find("riapertura archivi avviata"); at != std::string::npos;
         at = log.find("riapertura archivi avviata", at + 1)) {
        ++openings;
    }
    EXPECT_EQ(openings, 1u) << log;
}

// A fault in either year: the preview foresees what the re-carry meets, company by company, and
// both name the year the fault lies in.
struct YearFault {
    const char* name;
    bool inOpeningYear;
    const char* sql;  // on that year's archive of company 1; {year} is the year
};

void PrintTo(const YearFault& c, std::ostream* os) { *os << c.name; }

class RecarryFault : public Recarry, public testing::WithParamInterface<YearFault> {};

TEST_P(RecarryFault, ThePreviewForeseesTheRecarrysVerdict) {
    postLate();
    const std::string year = GetParam().inOpeningYear ? Opening : Closing;
    if (*GetParam().sql) {
        std::string sql = GetParam().sql;
        for (std::size_t at; (at = sql.find("{year}")) != std::string::npos;) sql.replace(at, 6, year);
        execute(GetParam().inOpeningYear ? openingArchive(1) : closingArchive(1), sql);
    }
    const bool fault = *GetParam().sql;
    const auto preview = program({"--preview", "--recarry", "--format", "json"});
    const auto recarry = program({"--recarry", "--yes"});
    EXPECT_EQ(preview->exitStatus(), fault ? 1 : 0) << preview->output();
    EXPECT_EQ(recarry->exitStatus(), preview->exitStatus()) << recarry->output();
    const std::string& foreseen = preview->output();
    const std::string& met = recarry->output();
    EXPECT_NE(foreseen.find("{\"number\": 2, \"action\": \"unchanged\""), std::string::npos) << foreseen;
    if (fault) {
        EXPECT_NE(foreseen.find("{\"number\": 1, \"action\": \"fail\""), std::string::npos) << foreseen;
        // The year the fault lies in, by its archive.
        const std::string archive = "Azienda_1\\\\" + year + "\\\\dati.mdb";
        EXPECT_NE(foreseen.find(archive), std::string::npos) << foreseen;
        EXPECT_NE(met.find("summary: companies carried again 0, unchanged 1, not opened 0, failed 1"),
                  std::string::npos)
            << met;
        EXPECT_NE(met.find("Azienda_1\\" + year + "\\dati.mdb"), std::string::npos) << met;
    } else {
        EXPECT_NE(foreseen.find("{\"number\": 1, \"action\": \"recarry\""), std::string::npos) << foreseen;
        EXPECT_NE(met.find("summary: companies carried again 1, unchanged 1, not opened 0, failed 0"),
                  std::string::npos)
            << met;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecarryFault,
    testing::Values(YearFault{"None", true, ""},
                    YearFault{"SameArticleKeyInTheOpeningYear", true,
                              "INSERT INTO ANAG_ART (CodArt, DescrArt) VALUES ('ART00011 ', 'doppione')"},
                    YearFault{"SumsNotFiniteInTheOpeningYear", true,
                              "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, "
                              "Qta) VALUES (88001, '{year}-02-01 00:00:00', '03', 'C', 'ACQUISTO', 'ART00011', "
                              "1.5e308), (88002, '{year}-02-02 00:00:00', '03', 'C', 'ACQUISTO', 'ART00011', 1.5e308)"},
                    YearFault{"SameArticleKeyInTheClosingYear", false,
                              "INSERT INTO ANAG_ART (CodArt, DescrArt) VALUES ('ART00011 ', 'doppione')"}),
    [](const testing::TestParamInfo<YearFault>& c) { return std::string(c.param.name); });

// Stopped at any point, the next re-carry ends where an uninterrupted one ends.
struct RecarryStop {
    const char* name;
    const char* point;
    int after = 0;  // passes of the point before it stops
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const RecarryStop& c, std::ostream* os) { *os << c.name; }

class RecarryInterruption : public Recarry, public testing::WithParamInterface<RecarryStop> {};

TEST_P(RecarryInterruption, TheNextAttemptEndsAsAnUninterruptedOne) {
    postLate();
    workInOpeningYear();
    // The same installation, lived in alike, carried again without a stop.
    TempDrive other;
    const stdfs::path otherData = other.root() / stdfs::relative(made.dataFolder, drive.root());
    stdfs::copy(drive.root(), other.root(), stdfs::copy_options::recursive);
    const auto uninterrupted =
        std::make_unique<ProgramProcess>(RIAPRI_PROGRAM, std::vector<std::string>{"--recarry", "--yes"},
                                         settings({{"RIAPRI_DRIVE_C", other.root().string()}}));
    uninterrupted->wait();
    ASSERT_EQ(uninterrupted->exitStatus(), 0) << uninterrupted->output();

    const auto interrupted =
        program({"--recarry", "--yes"}, {{"RIAPRI_TEST_STOP_AT", GetParam().point},
                                         {"RIAPRI_TEST_STOP_SIGNAL", "KILL"},
                                         {"RIAPRI_TEST_STOP_AFTER", std::to_string(GetParam().after)}});
    ASSERT_EQ(interrupted->killedBy(), SIGKILL) << interrupted->output();
    const auto next = program({"--recarry", "--yes"});
    ASSERT_EQ(next->exitStatus(), 0) << next->output();
    EXPECT_EQ(companiesState(made.dataFolder), companiesState(otherData));
}

INSTANTIATE_TEST_SUITE_P(Points, RecarryInterruption,
                         testing::Values(RecarryStop{"InTheSafetyCopy", "file-copy-written", 3},
                                         RecarryStop{"AfterTheClosingYear", "closing-recomputed@1"},
                                         RecarryStop{"AmongTheNewMovements", "recarry-movements-written@1"},
                                         RecarryStop{"BeforeTheCommit", "recarry-before-commit@1"},
                                         RecarryStop{"AfterTheFirstCompany", "recarry-company-done@1"}),
                         [](const testing::TestParamInfo<RecarryStop>& stop) { return stop.param.name; });

#endif

}  // namespace
}  // namespace riapri::test
