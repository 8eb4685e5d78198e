// The reconciliation report a run leaves beside its log: its figures read back and checked
// against the archives by plain SQL.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/console/unattended.h"
#include "report/run_record.h"
#include "support/file_bytes.h"
#include "support/italian_figures.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

// The part of the page about one company.
std::string companySection(const std::string& page, int n) {
    // The trailing space in the heading keeps "Azienda 1" from matching "Azienda 12". The section
    // runs to the next </section>. An empty result means the heading is not there, so any find on
    // it fails.
    const auto start = page.find("<h2>Azienda " + std::to_string(n) + " ");
    if (start == std::string::npos) return {};
    return page.substr(start, page.find("</section>", start) - start);
}

// The row of the table of class `table` whose first cell is `firstCell`.
std::string cellsOf(const std::string& section, const std::string& firstCell, const std::string& table = "verifica") {
    // Only the first table of the given class in the section is searched. The row is returned
    // without its closing </tr>. It is empty when the table or the row is absent.
    const auto begin = section.find("<table class=\"" + table + "\">");
    if (begin == std::string::npos) return {};
    const std::string rows = section.substr(begin, section.find("</table>", begin) - begin);
    // The whole first cell is matched, so asking for "1" never finds the row of "10".
    const auto start = rows.find("<tr><td>" + firstCell + "</td>");
    if (start == std::string::npos) return {};
    return rows.substr(start, rows.find("</tr>", start) - start);
}

// Runs the program unattended and reads back the report it writes into the data folder's Tmp.
class Report : public RunFixture {
protected:
    // The name expects a report of an opening dated 5 March of the opening year at 10:30:15, the
    // time the fixture's clock is expected to give.
    std::filesystem::path reportFile() const {
        return made.dataFolder / "Tmp" /
               ("riepilogo_Riapertura_" + std::to_string(test::TestYears.opening()) + "_0503" +
                std::to_string(test::TestYears.opening()) + "_103015.html");
    }
    // What the run prints is kept in `out` and `err`, so the tests can look for the summary lines
    // and show them on failure.
    int run() { return runUnattended(std::vector<std::string>{"--unattended"}, clock, out, err); }
    std::ostringstream out;
    std::ostringstream err;
};

// Dropping CONTATORI from company 3's closing archive makes that company fail.
TEST_F(Report, FiguresMatchTheArchivesAndAFailedCompanySaysWhere) {
    install({1, 3});
    execute(closingArchive(3), "DROP TABLE CONTATORI");
    // This is read before the run because the run rewrites the closing year's stock with the
    // recomputed one.
    const double storedBefore3 = queryNumber(closingArchive(3), "SELECT total(Giacenza1) FROM ANAG_ART");
    // The exit status is 1 because one company failed, even though the other opened.
    EXPECT_EQ(run(), 1) << err.str();

    ASSERT_TRUE(std::filesystem::exists(reportFile())) << out.str();
    const std::string page = riapri::test::fileBytes(reportFile());
    // One self-contained page for A4.
    EXPECT_NE(page.find("@page{size:A4"), std::string::npos);
    // The page must not refer to any outside resource, so it prints alone.
    for (const char* outside : {"src=", "href=", "url(", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    EXPECT_NE(page.find("aperte 1, già aperte 0, non riuscite 1"), std::string::npos);
    EXPECT_NE(page.find(made.root.filename().string()), std::string::npos);
    EXPECT_NE(page.find("Copia_dati_0503" + std::to_string(test::TestYears.opening())), std::string::npos);

    // Company 1 opened: every depot's figures are those of its archives.
    const std::string one = companySection(page, 1);
    ASSERT_FALSE(one.empty()) << page;
    EXPECT_NE(one.find("Esito: <span class=\"ok\">aperta"), std::string::npos) << one;
    // The stock columns are numbered 1 and 2, while the opening movements store the depot as "01"
    // and "02".
    for (const int depot : {1, 2}) {
        const std::string d = std::to_string(depot);
        const double closed = queryNumber(closingArchive(1), "SELECT total(Giacenza" + d + ") FROM ANAG_ART");
        const double carried = queryNumber(openingArchive(1),
                                           "SELECT total(Qta) FROM MOV_MAG WHERE TipoMov = "
                                           "'RIAPERTURA' AND Dep = '0" +
                                               d + "'");
        const double opened = queryNumber(openingArchive(1), "SELECT total(Giacenza" + d + ") FROM ANAG_ART");
        // The archives themselves must agree before the page is compared with them.
        EXPECT_DOUBLE_EQ(closed, carried);
        // Cells in order: depot, closed, carried, opened, then the status.
        const std::string row = cellsOf(one, d);
        EXPECT_EQ(row, "<tr><td>" + d + "</td><td class=\"n\">" + italian(closed) + "</td><td class=\"n\">" +
                           italian(carried) + "</td><td class=\"n\">" + italian(opened) +
                           "</td><td class=\"ok\">riportato = chiuso</td>")
            << one;
    }
    // Rows removed per table: what the closing-year archive holds less what the new one kept.
    for (const std::string table : {"MOV_PROVV", "T_FATTURE", "C_FATTURE"}) {
        // These tables are emptied in the new archive: kept 0 and removed equal to the count
        // before.
        const long long before =
            static_cast<long long>(queryNumber(closingArchive(1), "SELECT count(*) FROM " + table));
        EXPECT_NE(one.find("<tr><td>" + table + "</td><td class=\"n\">" + italian(static_cast<double>(before)) +
                           "</td><td class=\"n\">0</td><td class=\"n\">" + italian(static_cast<double>(before)) +
                           "</td></tr>"),
                  std::string::npos)
            << table << one;
    }
    // SCADENZIARIO is kept in part, so its removed count is the count before less the count kept;
    // for example, 120 before and 30 kept gives 90.
    const long long dueBefore =
        static_cast<long long>(queryNumber(closingArchive(1), "SELECT count(*) FROM SCADENZIARIO"));
    const long long dueKept =
        static_cast<long long>(queryNumber(openingArchive(1), "SELECT count(*) FROM SCADENZIARIO"));
    EXPECT_NE(one.find("<tr><td>SCADENZIARIO</td><td class=\"n\">" + italian(static_cast<double>(dueBefore)) +
                       "</td><td class=\"n\">" + italian(static_cast<double>(dueKept)) + "</td><td class=\"n\">" +
                       italian(static_cast<double>(dueBefore - dueKept)) + "</td>"),
              std::string::npos)
        << one;
    // The invoice counter is shown going from its closing-year value to 0.
    const long long fatture =
        static_cast<long long>(queryNumber(closingArchive(1), "SELECT Progr_Fatture FROM CONTATORI"));
    EXPECT_NE(one.find("Progr_Fatture (" + italian(static_cast<double>(fatture)) + " &rarr; 0)"), std::string::npos)
        << one;
    // The movement counter is not zeroed: it restarts after the opening movements.
    const long long movements =
        static_cast<long long>(queryNumber(openingArchive(1), "SELECT Progr_Mov_Mag FROM CONTATORI"));
    // The counter equals the number of movements in the new archive, which holds only the opening
    // movements.
    EXPECT_EQ(movements, static_cast<long long>(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG")));
    const double movementsBefore = queryNumber(closingArchive(1), "SELECT Progr_Mov_Mag FROM CONTATORI");
    EXPECT_NE(one.find("Progressivo dei movimenti di magazzino Progr_Mov_Mag: riparte dopo i " +
                       italian(static_cast<double>(movements)) + " movimenti di riapertura (" +
                       italian(movementsBefore) + " &rarr; " + italian(static_cast<double>(movements)) + ")"),
              std::string::npos)
        << one;
    // Only the text up to the end of the "Progressivi azzerati" paragraph is searched, so
    // Progr_Mov_Mag named elsewhere does not count.
    const std::string zeroed = one.substr(one.find("Progressivi azzerati: "));
    EXPECT_EQ(zeroed.substr(0, zeroed.find("</p>")).find("Progr_Mov_Mag"), std::string::npos) << one;
    EXPECT_EQ(one.find("&#9888;"), std::string::npos) << one;  // nothing marked as wrong
    // The preview's warnings: the generated movements in depots "1" and " 1".
    EXPECT_NE(one.find("<li>2 movimenti di magazzino con un codice deposito diverso"), std::string::npos) << one;

    // Company 3 failed in the initialisation, with the error the operator saw, after its closing
    // year's stock was recomputed: the report has the recomputed figures, read once written.
    const std::string three = companySection(page, 3);
    // This is read after the run: company 3 failed only after its stock was recomputed and
    // written.
    const double recomputed3 = queryNumber(closingArchive(3), "SELECT total(Giacenza1) FROM ANAG_ART");
    // If the generated stock already equalled the recomputed one, the correction row would prove
    // nothing.
    ASSERT_NE(recomputed3, storedBefore3) << "the generated stock is the recomputed one already";
    // rfind at position 0 is a prefix test: the row must start with depot, stored and recomputed
    // figures, and the difference cell is not checked.
    EXPECT_EQ(cellsOf(three, "1", "correzioni")
                  .rfind("<tr><td>1</td><td class=\"n\">" + italian(storedBefore3) + "</td><td class=\"n\">" +
                             italian(recomputed3) + "</td>",
                         0),
              0U)
        << three;
    // The outcome, the step and the cause must follow each other, joined by <br>.
    EXPECT_NE(three.find("NON riuscita</span><br>Passo non riuscito: la pulizia del nuovo archivio " +
                         std::to_string(test::TestYears.opening()) + " (INIZIALIZZAZIONE_FILE)<br>Causa: "),
              std::string::npos)
        << three;
    EXPECT_NE(three.find("Messaggio mostrato: Error "), std::string::npos) << three;
    EXPECT_NE(three.find("in procedure INIZIALIZZAZIONE_FILE"), std::string::npos) << three;

    // The unattended mode's summary.
    const long long articles = static_cast<long long>(queryNumber(
        openingArchive(1), "SELECT count(DISTINCT upper(CodArt)) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'"));
    // The expected article count is of opening movements with distinct codes, compared without
    // regard to case.
    const std::string printed = out.str();
    EXPECT_NE(printed.find("summary: companies opened 1, passed over 0, failed 1\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("summary: articles carried " + std::to_string(articles) + "\n"), std::string::npos)
        << printed;
    // The safety copy path printed starts with the installation root.
    EXPECT_NE(printed.find("summary: safety copy C:\\Program Files (x86)\\Terval\\Struvia\\Copia_dati_0503"),
              std::string::npos);
    EXPECT_NE(printed.find("summary: report C:\\Program Files (x86)\\Terval\\Struvia\\dati\\tmp\\" +
                           reportFile().filename().string()),
              std::string::npos)
        << printed;
}

// After a good run, one opening movement of depot 2 with a non-zero quantity is deleted, and the
// report is written again from a record built here, so it reads the archives as they now stand.
TEST_F(Report, MarksTheDepotWhereTheCarriedStockIsNotTheClosedOne) {
    install({1});
    ASSERT_EQ(run(), 0) << err.str();
    // An opening movement of depot 2 lost after the run.
    execute(openingArchive(1),
            "DELETE FROM MOV_MAG WHERE rowid = (SELECT min(rowid) FROM MOV_MAG "
            "WHERE TipoMov = 'RIAPERTURA' AND Dep = '02' AND Qta <> 0)");

    report::RunRecord record;
    record.years = test::TestYears;
    record.root = "C:\\Program Files (x86)\\Terval\\Struvia\\";
    record.safetyCopy = record.root + "Copia_dati_0503" + std::to_string(test::TestYears.opening());
    // Start and end at 6 March of the opening year, 09:00:00, give the suffix "_0603<year>_090000"
    // looked for below.
    record.start = record.end = DateTime{test::TestYears.opening(), 3, 6, 9, 0, 0, false};
    record.companies.push_back({1, report::CompanyOutcome::Kind::Opened, "", ""});
    const report::ReportSummary summary = report::writeReconciliationReport(record);
    // An empty problem means the report was written.
    ASSERT_EQ(summary.problem, "");

    const std::string one =
        companySection(riapri::test::fileBytes(made.dataFolder / "Tmp" /
                                               ("riepilogo_Riapertura_" + std::to_string(test::TestYears.opening()) +
                                                "_0603" + std::to_string(test::TestYears.opening()) + "_090000.html")),
                       1);
    EXPECT_NE(cellsOf(one, "1").find("riportato = chiuso"), std::string::npos) << one;
    // Depot 1 still reconciles, while depot 2, which lost a movement, is marked.
    EXPECT_NE(cellsOf(one, "2").find("RIPORTATO &ne; CHIUSO"), std::string::npos) << one;
}

// The report sums the movements under the run's own matching of codes: any letter matches across
// case, but "ß" is never "SS". Such a movement is reported as having no article, and the carried
// stock still reconciles with the closed one.
TEST_F(Report, MatchesCodesAsTheRunDoes) {
    // "caffè01" must match "CAFFÈ01" across case, while "straße" must not match "STRASSE".
    install({1});
    execute(closingArchive(1),
            "INSERT INTO ANAG_ART (CodArt, DescrArt) VALUES ('CAFFÈ01', 'caffè'), ('STRASSE', 'via');"
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, Dep, CodArt, Qta, TipoMov) VALUES "
            "(900001, '01', 'caffè01', 4, 'CARICO'), (900002, '01', 'straße', 5, 'CARICO')");
    // SQLite's built-in upper() folds only ASCII letters, so it would leave "caffè01" without an
    // article; that code is left out by hand. "straße" stays counted as having no article.
    const long long orphansBefore =
        static_cast<long long>(queryNumber(closingArchive(1),
                                           "SELECT count(*) FROM MOV_MAG WHERE upper(CodArt) NOT IN "
                                           "(SELECT upper(CodArt) FROM ANAG_ART) AND CodArt NOT IN ('caffè01')"));
    ASSERT_EQ(run(), 0) << err.str();
    // Each new article has only its one movement: 4 is carried for CAFFÈ01, and STRASSE gets none
    // of the 5.
    EXPECT_EQ(queryNumber(closingArchive(1), "SELECT Giacenza1 FROM ANAG_ART WHERE CodArt = 'CAFFÈ01'"), 4);
    EXPECT_EQ(queryNumber(closingArchive(1), "SELECT Giacenza1 FROM ANAG_ART WHERE CodArt = 'STRASSE'"), 0);

    const std::string one = companySection(riapri::test::fileBytes(reportFile()), 1);
    ASSERT_FALSE(one.empty());
    // Both depots still reconcile: the movement without an article is left out of the closed and
    // the carried stock alike.
    for (const char* depot : {"1", "2"})
        EXPECT_NE(cellsOf(one, depot).find("riportato = chiuso"), std::string::npos) << one;
    // The text agrees with the count.
    EXPECT_NE(one.find("<li>" + std::to_string(orphansBefore) +
                       (orphansBefore == 1 ? " movimento di magazzino di un codice senza articolo in anagrafica"
                                           : " movimenti di magazzino di codici senza articolo in anagrafica")),
              std::string::npos)
        << one;
}

// Without a system row the run stops before its safety copy, so no report is written and no
// summary line is printed.
TEST_F(Report, ARunStoppedBeforeItsSafetyCopyWritesNone) {
    install({1});
    // Without a system row the run stops before its safety copy.
    execute(made.systemDatabase, "DELETE FROM system");
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(std::filesystem::exists(reportFile()));
    EXPECT_EQ(out.str().find("summary: "), std::string::npos) << out.str();
}

}  // namespace
}  // namespace riapri::test
