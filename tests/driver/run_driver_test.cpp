/*
 * End-to-end tests of cmd_Click over fixture installations. The run asks for confirmation, makes
 * the safety copy, then for each company recomputes the closing stock and builds the opening-year
 * archive. RunFixture supplies the installation and a scripted operator that records messages,
 * control states, progress texts and events. After each run the tests inspect those records, the
 * log, the safety copy and the archives through SQL. expectClosingStockEqualsMovements and
 * expectOpenedFrom hold what a completed company must look like. The cases cover declining,
 * complete runs, reruns, an interrupted run, and failures at each stage, each with its RunOutcome.
 */
#include "app/driver/run_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "driver/run_fixture.h"
#include "platform/text/vb_text.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

// First message of every run; answered No, it ends the run at once.
const std::string Confirmation = "Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?";

// Reads the file's raw bytes; binary mode keeps CRLF pairs and code-page bytes as written.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> messageTexts(const ScriptedOperator& ui) {
    std::vector<std::string> texts;
    for (const auto& message : ui.messages) texts.push_back(message.text);
    return texts;
}

// The stock of one article and depot as the movements give it: the code upper-cased and trimmed,
// the depot as two digits.
std::string sumSql(const std::string& depot) {
    // For each article in rowid order this gives the sum of its Qta in one depot. SQLite's total()
    // returns 0.0 when no movement matches. Depot is passed as two digits, such as "01".
    return "SELECT a.CodArt, (SELECT total(m.Qta) FROM MOV_MAG m WHERE m.CodArt = upper(trim(a.CodArt, ' ')) "
           "AND m.Dep = '" + depot + "') FROM ANAG_ART a ORDER BY a.rowid";
}

// After recomputation each of Giacenza1 to Giacenza5 must equal the movement sum for depots 01 to
// 05.
void expectClosingStockEqualsMovements(const std::filesystem::path& archive) {
    const char* columns[] = {"Giacenza1", "Giacenza2", "Giacenza3", "Giacenza4", "Giacenza5"};
    for (int d = 1; d <= 5; ++d) {
        const auto sums = queryRows(archive, sumSql("0" + std::to_string(d)));
        // Both queries order by rowid, so row i of each belongs to the same article.
        const auto stored = queryRows(archive, std::string("SELECT CodArt, ") + columns[d - 1] + " FROM ANAG_ART ORDER BY rowid");
        ASSERT_EQ(sums.size(), stored.size());
        for (std::size_t i = 0; i < sums.size(); ++i) {
            EXPECT_DOUBLE_EQ(std::stod(stored[i][1]), std::stod(sums[i][1])) << archive << " " << sums[i][0] << " depot " << d;
        }
    }
}

// The opening-year archive of a company after a complete run, checked against its closing year.
void expectOpenedFrom(const std::filesystem::path& closing, const std::filesystem::path& opening) {
    // Column positions used below: 0 CodArt, 1 and 2 the stock of depots 1 and 2, 3 CodIva, 4
    // CostoStandard, 5 CostoMedio, 6 CostoUltimo.
    const auto articles = queryRows(closing, "SELECT CodArt, Giacenza1, Giacenza2, CodIva, CostoStandard, CostoMedio, "
                                             "CostoUltimo FROM ANAG_ART ORDER BY rowid");
    std::vector<std::vector<std::string>> expected;
    // Progressive number of each expected opening movement, from 0. Its final value is the count
    // the movement counter must hold.
    long number = 0;
    for (const auto& a : articles) {
        for (int d = 1; d <= 2; ++d) {
            const std::string& stock = a[d];
            // A NULL or zero stock gives no movement. An article with 5 in depot 1 and 0 in depot
            // 2 gives a single row for depot "01".
            if (stock == "NULL" || std::stod(stock) == 0.0) continue;
            // Fields follow the SELECT at 354. The costs are reordered to match it: a[5] for
            // CostoMedio, a[6] for CostoUltimo, a[4] for CostoStandard.
            expected.push_back({std::to_string(number++), std::to_string(OpeningYear) + "-01-01 00:00:00", "0" + std::to_string(d),
                                "C", "RIPORTO DA ESERCIZIO PRECEDENTE", "10:30:15", "RIAPERTURA", "TERVAL", "F",
                                "RIAPERTURA", std::to_string(OpeningYear) + "-01-01 00:00:00", "0", a[0], a[3], a[5], a[6],
                                a[4], stock});
        }
    }
    const auto written = queryRows(opening,
                                   "SELECT Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, OraMov, TipoMov, CodCliFor, "
                                   "TipoCliFor, TipoDoc, DataDoc, NumDoc, CodArt, CodIva, CostoMedio, CostoUltimo, "
                                   "CostoStandard, Qta FROM MOV_MAG ORDER BY rowid");
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        for (std::size_t c = 0; c < expected[i].size(); ++c) {
            // Column 0 and columns 14 to 17 (the three costs and Qta) are compared as numbers,
            // since their text forms may differ. An expected NULL is compared as text.
            if ((c == 0 || c >= 14) && expected[i][c] != "NULL") {
                EXPECT_DOUBLE_EQ(std::stod(written[i][c]), std::stod(expected[i][c])) << "row " << i << " column " << c;
            } else {
                EXPECT_EQ(written[i][c], expected[i][c]) << "row " << i << " column " << c;
            }
        }
    }

    // The new year's stock is the carried stock of depots 1 and 2, nothing in depots 3 to 5.
    const auto stock = queryRows(opening, "SELECT Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5 FROM ANAG_ART ORDER BY rowid");
    ASSERT_EQ(stock.size(), articles.size());
    for (std::size_t i = 0; i < stock.size(); ++i) {
        for (int d = 1; d <= 2; ++d) {
            // A NULL closing stock carries over as 0.
            const double carried = articles[i][d] == "NULL" ? 0.0 : std::stod(articles[i][d]);
            EXPECT_DOUBLE_EQ(std::stod(stock[i][d - 1]), carried) << articles[i][0];
        }
        for (int d = 3; d <= 5; ++d) EXPECT_EQ(std::stod(stock[i][d - 1]), 0.0) << articles[i][0];
    }

    // Counters start again from zero, the stock movements' one at the count written.
    const auto counters = queryRows(opening, "SELECT * FROM CONTATORI ORDER BY rowid LIMIT 1");
    const auto names = queryRows(opening, "SELECT name FROM pragma_table_info('CONTATORI') ORDER BY cid");
    const auto closingCounters = queryRows(closing, "SELECT * FROM CONTATORI ORDER BY rowid LIMIT 1");
    // Each column of the first CONTATORI row is matched by name. Progr_17 keeps its closing value,
    // Progr_Mov_Mag equals the movements written, and every other counter is "0".
    for (std::size_t c = 0; c < names.size(); ++c) {
        const std::string& name = names[c][0];
        if (name == "Progr_17") {
            EXPECT_EQ(counters[0][c], closingCounters[0][c]);
        } else if (name == "Progr_Mov_Mag") {
            EXPECT_EQ(std::stol(counters[0][c]), number);
        } else {
            EXPECT_EQ(counters[0][c], "0") << name;
        }
    }

    EXPECT_EQ(queryNumber(opening, "SELECT count(*) FROM MOV_PROVV"), 0);
    EXPECT_EQ(queryNumber(opening, "SELECT count(*) FROM MOV_TRASP"), 0);
    // Deadlines before 31 December of the closing year are dropped. Those on or after it, and
    // those without a date, all carry over.
    const std::string boundary = std::to_string(ClosingYear) + "-12-31";
    EXPECT_EQ(queryNumber(opening, "SELECT count(*) FROM SCADENZIARIO WHERE scadenza < '" + boundary + "'"), 0);
    EXPECT_EQ(queryNumber(opening, "SELECT count(*) FROM SCADENZIARIO WHERE scadenza >= '" + boundary + "' OR scadenza IS NULL"),
              queryNumber(closing, "SELECT count(*) FROM SCADENZIARIO WHERE scadenza >= '" + boundary + "' OR scadenza IS NULL"));
    // For each CAUSALI reason with a document table, its T_ and C_ tables are checked when they
    // exist in the closing archive. Rows are kept when the reason's activation is "0" or the table
    // is one of the four named ones; otherwise the new table is empty.
    for (const auto& reason : queryRows(closing, "SELECT Nome_Tabella_Archiviazione_dati_documento, Attivazione_causale "
                                                 "FROM CAUSALI WHERE Nome_Tabella_Archiviazione_dati_documento IS NOT NULL")) {
        const bool kept = reason[1] == "0" || reason[0] == "DISTINTA_BASE" || reason[0] == "LISTINO_AUTO_1" ||
                          reason[0] == "CARICO_MERCE" || reason[0] == "SPESE";
        for (const char* prefix : {"T_", "C_"}) {
            const std::string table = prefix + reason[0];
            if (queryNumber(closing, "SELECT count(*) FROM sqlite_master WHERE name = '" + table + "'") == 0) continue;
            const double rows = queryNumber(opening, "SELECT count(*) FROM \"" + table + "\"");
            if (kept) {
                EXPECT_EQ(rows, queryNumber(closing, "SELECT count(*) FROM \"" + table + "\"")) << table;
            } else {
                EXPECT_EQ(rows, 0) << table;
            }
        }
    }
}

class RunDriver : public RunFixture {};

TEST_F(RunDriver, NoAtTheConfirmationChangesNothing) {
    install({1, 3});
    const auto before = folderTree(drive.root());
    ui.answers = {MsgAnswer::No};

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Declined);

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, Confirmation);
    EXPECT_EQ(ui.messages[0].style, MsgStyle::YesNoExclamation);
    EXPECT_EQ(ui.messages[0].title, "Terval");
    // Only the confirmation was asked, and no file anywhere on the drive changed.
    EXPECT_EQ(ui.calls.size(), 1U);
    EXPECT_EQ(folderTree(drive.root()), before);
}

TEST_F(RunDriver, CompleteRunOverCompaniesTwoAndSeven) {
    install({2, 7});
    const auto dataBefore = folderTree(made.dataFolder);

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Completed);

    EXPECT_EQ(messageTexts(ui), (std::vector<std::string>{
                                    Confirmation,
                                    "Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita",
                                    "Riapertura nuovo esercizio per L'azienda: L'Officina di Bruno S.r.l. eseguita",
                                    "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE"}));
    EXPECT_EQ(ui.messages[1].style, MsgStyle::OkInformation);
    EXPECT_EQ(ui.messages[1].title, "Terval");
    EXPECT_EQ(ui.messages[3].style, MsgStyle::OkInformation);
    // The closing message's title differs from the per-company messages' "Terval".
    EXPECT_EQ(ui.messages[3].title, "Terval 2005");
    // lblNumAzienda holds how many companies were found, lblAziendaLavorata the one last worked.
    EXPECT_EQ(ui.text(Control::lblNumAzienda), "2");
    EXPECT_EQ(ui.text(Control::lblAziendaLavorata), "7");
    EXPECT_EQ(ui.text(Control::lblArt), "RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    EXPECT_TRUE(ui.enabled[Control::cmdChiudi]);
    EXPECT_TRUE(ui.ticked[Control::chkCopia]);
    EXPECT_TRUE(ui.locked[Control::txtDbOld]);
    EXPECT_TRUE(ui.locked[Control::txtDbNew]);

    // The driver's own texts: one per company, and the closing one.
    std::vector<std::string> driverTexts;
    for (const auto& text : ui.progressTexts) {
        if (text.rfind("RIPRISTINO MAGAZZINO AZIENDA N. ", 0) == 0) driverTexts.push_back(text);
    }
    EXPECT_EQ(driverTexts, (std::vector<std::string>{"RIPRISTINO MAGAZZINO AZIENDA N. 2 IN CORSO...",
                                                     "RIPRISTINO MAGAZZINO AZIENDA N. 7 IN CORSO..."}));

    // The four marks are unticked, in order, at the start of each company.
    const std::vector<std::string> untick = {"tick: chkCreazioneMagazzino 0", "tick: chkCreazioneMovimContabili 0",
                                             "tick: chkInizializzazione 0", "tick: chkRipristinoMagazzino 0",
                                             "text: lblAziendaLavorata 2"};
    // The four unticks followed by company 2's label must appear together, in this order, within
    // the calls.
    EXPECT_NE(std::search(ui.calls.begin(), ui.calls.end(), untick.begin(), untick.end()), ui.calls.end());

    for (int n : {2, 7}) {
        expectClosingStockEqualsMovements(closingArchive(n));
        expectOpenedFrom(closingArchive(n), openingArchive(n));
    }
    // Company 1 is not installed, so the run creates no folder for it.
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1)));

    // The safety copy holds the data folder as it was before any archive changed.
    auto copy = folderTree(safetyCopy());
    // The copy matches the data before the run plus an empty Tmp folder. Its log file is dropped
    // first, since the log is written during the run.
    auto expected = dataBefore;
    expected["Tmp/"] = "";
    const std::string logName = "Tmp/log_Riapertura_" + std::to_string(OpeningYear) + ".txt";
    ASSERT_TRUE(copy.count(logName));
    copy.erase(logName);
    EXPECT_EQ(copy, expected);

    // The log holds every progress text, lowered, one quoted line each, in the ANSI code page.
    std::string log;
    // Rebuilds the log from the recorded events, each quoted and ending in CRLF, then converts it
    // to Windows-1252 as the file holds it.
    for (const auto& event : ui.events) log += "\"" + event + "\"\r\n";
    EXPECT_EQ(ui.events.size(), ui.progressTexts.size());
    EXPECT_EQ(readFile(logFile()), text::toWindows1252(log));
    EXPECT_EQ(ui.events.back(), "riapertura archivi conclusa con successo!");
}

TEST_F(RunDriver, NoCompanyFoundEndsWithSuccessAndTheRunButtonDisabled) {
    install({1});
    // Without its closing archive, company 1 is not found, so no company is opened.
    std::filesystem::remove(closingArchive(1));

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Completed);

    EXPECT_EQ(messageTexts(ui), (std::vector<std::string>{Confirmation, "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE"}));
    EXPECT_EQ(ui.text(Control::lblNumAzienda), "0");
    // The run button is disabled while close stays enabled; the safety copy is still made.
    EXPECT_FALSE(ui.enabled[Control::cmd]);
    EXPECT_TRUE(ui.enabled[Control::cmdChiudi]);
    EXPECT_TRUE(std::filesystem::is_directory(safetyCopy()));
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1) / std::to_string(OpeningYear)));
}

TEST_F(RunDriver, ServerSourceTakesTheRootFromTheSystemDatabase) {
    // With the server source (sourceIndex 1) the run sets PercorsoBase from the system database to
    // this installation root.
    options.installationRoot = "C:\\Server\\Struvia\\";
    install({3});
    ui.sourceIndex = 1;
    ui.ticked[Control::chkZeta] = true;  // not read for the server source

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Completed);

    EXPECT_EQ(ctx.PercorsoBase, "C:\\Server\\Struvia\\");
    EXPECT_EQ(ctx.PercorsoMdw, "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\System.mdw");
    EXPECT_TRUE(std::filesystem::exists(openingArchive(3)));
    expectOpenedFrom(closingArchive(3), openingArchive(3));
    EXPECT_TRUE(std::filesystem::exists(logFile()));
}

TEST_F(RunDriver, SecondRunAfterACompleteOneChangesNoArchive) {
    install({1, 3});
    // A first complete run; the second must leave both opening archives byte-identical and the
    // closing archive's dump unchanged.
    ASSERT_EQ(cmd_Click(ctx), RunOutcome::Completed);
    const std::string closing1 = dumpDatabase(closingArchive(1));
    const std::string opening1 = readFile(openingArchive(1));
    const std::string opening3 = readFile(openingArchive(3));
    ui.messages.clear();
    ui.progressTexts.clear();

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Completed);

    EXPECT_EQ(readFile(openingArchive(1)), opening1);
    EXPECT_EQ(readFile(openingArchive(3)), opening3);
    EXPECT_EQ(dumpDatabase(closingArchive(1)), closing1);
    EXPECT_EQ(ui.text(Control::lblNumAzienda), "2");  // counted afresh, not 4
    EXPECT_EQ(messageTexts(ui), (std::vector<std::string>{Confirmation, "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE"}));
    // Both companies are passed over with consecutive progress texts, and neither gets a
    // per-company message.
    const std::vector<std::string> passedOver = {"AZIENDA N. 1 GIA' APERTA: ARCHIVIO NON SOVRASCRITTO",
                                                 "AZIENDA N. 3 GIA' APERTA: ARCHIVIO NON SOVRASCRITTO"};
    EXPECT_NE(std::search(ui.progressTexts.begin(), ui.progressTexts.end(), passedOver.begin(), passedOver.end()),
              ui.progressTexts.end());
}

TEST_F(RunDriver, RunAfterAnInterruptedOneCompletesTheRest) {
    install({1});
    ASSERT_EQ(cmd_Click(ctx), RunOutcome::Completed);
    const std::string opening1 = readFile(openingArchive(1));
    // Company 3 joins, and its opening-year folder was copied by a run that stopped there.
    options.companies = {3};
    made = installation::makeInstallation(options);
    std::filesystem::create_directories(openingArchive(3).parent_path());
    std::filesystem::copy_file(closingArchive(3), openingArchive(3));

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Completed);

    EXPECT_EQ(readFile(openingArchive(1)), opening1);
    expectOpenedFrom(closingArchive(3), openingArchive(3));
}

TEST_F(RunDriver, FailedSafetyCopyStopsBeforeAnyArchiveChanges) {
    install({1, 2});
    // A regular file at the copy's path blocks its folder, so the copy fails with Error 75 and the
    // run stops before any company.
    std::ofstream(safetyCopy()) << "a file where the copy's folder must go";
    const std::string closing1 = dumpDatabase(closingArchive(1));

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Stopped);

    ASSERT_EQ(ui.messages.size(), 2U);
    EXPECT_EQ(ui.messages[1].text.rfind("Error 75 (", 0), 0U) << ui.messages[1].text;
    EXPECT_NE(ui.messages[1].text.find(") in procedure COPIO_CARTELLA of Form frmRiapri"), std::string::npos);
    EXPECT_EQ(ui.text(Control::lblArt), "RIAPERTURA ARCHIVI ANNULLATA: COPIA DI SALVATAGGIO NON RIUSCITA");
    EXPECT_TRUE(ui.enabled[Control::cmdChiudi]);
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1) / std::to_string(OpeningYear)));
    EXPECT_FALSE(std::filesystem::exists(companyFolder(2) / std::to_string(OpeningYear)));
    EXPECT_EQ(dumpDatabase(closingArchive(1)), closing1);
}

TEST_F(RunDriver, FailedInitialisationWritesNoOpeningMovements) {
    install({1, 2});
    // Without CONTATORI, company 1 fails in INIZIALIZZAZIONE_FILE and gets a NON completata
    // message, while company 2 is still opened. That makes five messages.
    execute(closingArchive(1), "DROP TABLE CONTATORI");

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::CompletedWithErrors);

    const auto texts = messageTexts(ui);
    ASSERT_EQ(texts.size(), 5U);
    EXPECT_NE(texts[1].find("in procedure INIZIALIZZAZIONE_FILE of Form frmRiapri"), std::string::npos);
    EXPECT_EQ(texts[2], "Riapertura nuovo esercizio per L'azienda: Ferramenta Rossi S.r.l. NON completata");
    EXPECT_EQ(ui.messages[2].style, MsgStyle::OkExclamation);
    EXPECT_EQ(ui.messages[2].title, "Terval");
    EXPECT_EQ(texts[3], "Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita");
    EXPECT_EQ(texts[4], "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
    EXPECT_EQ(ui.messages[4].style, MsgStyle::OkExclamation);
    EXPECT_EQ(ui.messages[4].title, "Terval 2005");
    EXPECT_EQ(ui.text(Control::lblArt), "RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");

    // Company 1's new archive is the untouched copy: no opening movement on top of last year's.
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'"), 0);
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG"),
              queryNumber(closingArchive(1), "SELECT count(*) FROM MOV_MAG"));
    expectOpenedFrom(closingArchive(2), openingArchive(2));
}

TEST_F(RunDriver, FailedCompanyStepIsReportedAndTheLoopGoesOn) {
    install({1, 2});
    // An empty AZIENDA table fails company 1 with Error 3021 in cmd_Click. Unlike a failed
    // initialisation, this gives no per-company message, so there are four messages.
    execute(closingArchive(1), "DELETE FROM AZIENDE");
    const std::string closing1 = dumpDatabase(closingArchive(1));

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::CompletedWithErrors);

    const auto texts = messageTexts(ui);
    ASSERT_EQ(texts.size(), 4U);
    EXPECT_EQ(texts[1].rfind("Error 3021 (", 0), 0U) << texts[1];
    EXPECT_NE(texts[1].find(") in procedure cmd_Click of Form frmRiapri"), std::string::npos);
    EXPECT_EQ(texts[2], "Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita");
    EXPECT_EQ(texts[3], "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
    EXPECT_EQ(dumpDatabase(closingArchive(1)), closing1);
    expectOpenedFrom(closingArchive(2), openingArchive(2));
}

TEST_F(RunDriver, FailedRecomputationRollsTheCompanyBack) {
    install({1});
    // The closing-year recomputation fails on its last article.
    execute(closingArchive(1), "CREATE TRIGGER refuse AFTER UPDATE ON ANAG_ART WHEN new.rowid = (SELECT max(rowid) FROM ANAG_ART) "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string closing1 = dumpDatabase(closingArchive(1));

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::CompletedWithErrors);

    EXPECT_NE(ui.messages[1].text.find("in procedure cmd_Click of Form frmRiapri"), std::string::npos);
    EXPECT_EQ(dumpDatabase(closingArchive(1)), closing1);
    EXPECT_EQ(ui.text(Control::lblArt), "RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");
}

TEST_F(RunDriver, FailureBeforeTheCompanyLoopStopsTheRun) {
    install({1});
    // Without the system database the run stops with Error 3024 before changing any file, not even
    // a safety copy.
    std::filesystem::remove(made.systemDatabase);
    const auto before = folderTree(drive.root());

    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Stopped);

    ASSERT_EQ(ui.messages.size(), 2U);
    EXPECT_EQ(ui.messages[1].text.rfind("Error 3024 (", 0), 0U) << ui.messages[1].text;
    EXPECT_NE(ui.messages[1].text.find("in procedure cmd_Click of Form frmRiapri"), std::string::npos);
    EXPECT_TRUE(ui.enabled[Control::cmdChiudi]);
    EXPECT_EQ(folderTree(drive.root()), before);
}

TEST_F(RunDriver, MissingDataFolderForTheTemporaryFolderStopsTheRun) {
    options.installationRoot = "C:\\Server\\Struvia\\";
    // The system database leads to a root with no data folder, so the temporary folder cannot be
    // made and the run stops with Error 76.
    options.percorso = "C:\\Elsewhere\\";
    install({1});

    ui.sourceIndex = 1;
    EXPECT_EQ(cmd_Click(ctx), RunOutcome::Stopped);

    ASSERT_EQ(ui.messages.size(), 2U);
    EXPECT_EQ(ui.messages[1].text.rfind("Error 76 (", 0), 0U) << ui.messages[1].text;
    // After this stop the run button is left disabled, while close stays enabled.
    EXPECT_FALSE(ui.enabled[Control::cmd]);
    EXPECT_TRUE(ui.enabled[Control::cmdChiudi]);
}

}  // namespace
}  // namespace riapri::test
