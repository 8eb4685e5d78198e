#include "app/driver/run_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/error_codes.h"
#include "platform/text/vb_text.h"
#include "run/layout.h"
#include "run/stop_request.h"
#include "support/file_bytes.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

const std::string Confirmation = "Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?";

std::vector<std::string> messageTexts(const ScriptedOperator& ui) {
    std::vector<std::string> texts;
    for (const auto& message : ui.messages) texts.push_back(message.text);
    return texts;
}

// The stock of one article and depot as the movements give it: the code upper-cased and trimmed,
// the depot as two digits.
std::string sumSql(const std::string& depot) {
    return "SELECT a.CodArt, (SELECT total(m.Qta) FROM MOV_MAG m WHERE m.CodArt = upper(trim(a.CodArt, ' ')) "
           "AND m.Dep = '" +
           depot + "') FROM ANAG_ART a ORDER BY a.rowid";
}

void expectClosingStockEqualsMovements(const std::filesystem::path& archive) {
    const char* columns[] = {"Giacenza1", "Giacenza2", "Giacenza3", "Giacenza4", "Giacenza5"};
    for (int d = 1; d <= 5; ++d) {
        const auto sums = queryRows(archive, sumSql("0" + std::to_string(d)));
        const auto stored =
            queryRows(archive, std::string("SELECT CodArt, ") + columns[d - 1] + " FROM ANAG_ART ORDER BY rowid");
        ASSERT_EQ(sums.size(), stored.size());
        for (std::size_t i = 0; i < sums.size(); ++i) {
            EXPECT_DOUBLE_EQ(std::stod(stored[i][1]), std::stod(sums[i][1]))
                << archive << " " << sums[i][0] << " depot " << d;
        }
    }
}

// The opening-year archive of a company after a complete run, checked against its closing year.
void expectOpenedFrom(const std::filesystem::path& closing, const std::filesystem::path& opening) {
    const auto articles = queryRows(closing,
                                    "SELECT CodArt, Giacenza1, Giacenza2, CodIva, CostoStandard, CostoMedio, "
                                    "CostoUltimo FROM ANAG_ART ORDER BY rowid");
    std::vector<std::vector<std::string>> expected;
    long number = 0;
    for (const auto& a : articles) {
        for (int d = 1; d <= 2; ++d) {
            const std::string& stock = a[d];
            if (stock == "NULL" || std::stod(stock) == 0.0) continue;
            expected.push_back({std::to_string(number++), std::to_string(test::TestYears.opening()) + "-01-01 00:00:00",
                                "0" + std::to_string(d), "C", "RIPORTO DA ESERCIZIO PRECEDENTE", "10:30:15",
                                "RIAPERTURA", "TERVAL", "F", "RIAPERTURA",
                                std::to_string(test::TestYears.opening()) + "-01-01 00:00:00", "0", a[0], a[3], a[5],
                                a[6], a[4], stock});
        }
    }
    const auto written =
        queryRows(opening,
                  "SELECT Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, OraMov, TipoMov, CodCliFor, "
                  "TipoCliFor, TipoDoc, DataDoc, NumDoc, CodArt, CodIva, CostoMedio, CostoUltimo, "
                  "CostoStandard, Qta FROM MOV_MAG ORDER BY rowid");
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        for (std::size_t c = 0; c < expected[i].size(); ++c) {
            if ((c == 0 || c >= 14) && expected[i][c] != "NULL") {
                EXPECT_DOUBLE_EQ(std::stod(written[i][c]), std::stod(expected[i][c])) << "row " << i << " column " << c;
            } else {
                EXPECT_EQ(written[i][c], expected[i][c]) << "row " << i << " column " << c;
            }
        }
    }

    // The new year's stock is the carried stock of depots 1 and 2, nothing in depots 3 to 5.
    const auto stock =
        queryRows(opening, "SELECT Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5 FROM ANAG_ART ORDER BY rowid");
    ASSERT_EQ(stock.size(), articles.size());
    for (std::size_t i = 0; i < stock.size(); ++i) {
        for (int d = 1; d <= 2; ++d) {
            const double carried = articles[i][d] == "NULL" ? 0.0 : std::stod(articles[i][d]);
            EXPECT_DOUBLE_EQ(std::stod(stock[i][d - 1]), carried) << articles[i][0];
        }
        for (int d = 3; d <= 5; ++d) EXPECT_EQ(std::stod(stock[i][d - 1]), 0.0) << articles[i][0];
    }

    // Counters start again from zero, the stock movements' one at the count written.
    const auto counters = queryRows(opening, "SELECT * FROM CONTATORI ORDER BY rowid LIMIT 1");
    const auto names = queryRows(opening, "SELECT name FROM pragma_table_info('CONTATORI') ORDER BY cid");
    const auto closingCounters = queryRows(closing, "SELECT * FROM CONTATORI ORDER BY rowid LIMIT 1");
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
    const std::string boundary = std::to_string(test::TestYears.closing) + "-12-31";
    EXPECT_EQ(queryNumber(opening, "SELECT count(*) FROM SCADENZIARIO WHERE scadenza < '" + boundary + "'"), 0);
    EXPECT_EQ(queryNumber(opening,
                          "SELECT count(*) FROM SCADENZIARIO WHERE scadenza >= '" + boundary + "' OR scadenza IS NULL"),
              queryNumber(closing, "SELECT count(*) FROM SCADENZIARIO WHERE scadenza >= '" + boundary +
                                       "' OR scadenza IS NULL"));
    for (const auto& reason : queryRows(closing,
                                        "SELECT Nome_Tabella_Archiviazione_dati_documento, Attivazione_causale "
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
    ui.answers = {MessageAnswer::No};

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Declined);

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, Confirmation);
    EXPECT_EQ(ui.messages[0].style, MessageStyle::YesNoExclamation);
    EXPECT_EQ(ui.messages[0].title, "Terval");
    EXPECT_EQ(ui.calls.size(), 1U);
    EXPECT_EQ(folderTree(drive.root()), before);
}

TEST_F(RunDriver, CompleteRunOverCompaniesTwoAndSeven) {
    install({2, 7});
    const auto dataBefore = folderTree(made.dataFolder);

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    EXPECT_EQ(messageTexts(ui),
              (std::vector<std::string>{
                  Confirmation, "Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita",
                  "Riapertura nuovo esercizio per L'azienda: L'Officina di Bruno S.r.l. eseguita",
                  "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE"}));
    EXPECT_EQ(ui.messages[1].style, MessageStyle::OkInformation);
    EXPECT_EQ(ui.messages[1].title, "Terval");
    EXPECT_EQ(ui.messages[3].style, MessageStyle::OkInformation);
    EXPECT_EQ(ui.messages[3].title, "Terval 2005");
    EXPECT_EQ(ui.progressTexts.back(), "RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");

    // The driver's own texts: one per company, and the closing one.
    std::vector<std::string> driverTexts;
    for (const auto& text : ui.progressTexts) {
        if (text.rfind("RIPRISTINO MAGAZZINO AZIENDA N. ", 0) == 0) driverTexts.push_back(text);
    }
    EXPECT_EQ(driverTexts, (std::vector<std::string>{"RIPRISTINO MAGAZZINO AZIENDA N. 2 IN CORSO...",
                                                     "RIPRISTINO MAGAZZINO AZIENDA N. 7 IN CORSO..."}));

    // What the window shows of the run: the count, each company as it begins and is named, the
    // run over.
    std::vector<std::string> shown;
    for (const RunEvent& event : ui.notified) {
        if (event.kind != RunEvent::Kind::StockRecomputed) shown.push_back(eventName(event));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"run-started", "companies-found 2", "safety-copy-started",
                                               "company-started 2", "company-named Società Ùnica Forniture S.r.l.",
                                               "opening-archive-purged", "opening-movements-written",
                                               "company-started 7", "company-named L'Officina di Bruno S.r.l.",
                                               "opening-archive-purged", "opening-movements-written", "run-over"}));

    for (int n : {2, 7}) {
        expectClosingStockEqualsMovements(closingArchive(n));
        expectOpenedFrom(closingArchive(n), openingArchive(n));
    }
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1)));

    // The safety copy holds the data folder as it was before any archive changed.
    auto copy = folderTree(safetyCopy());
    auto expected = dataBefore;
    expected["Tmp/"] = "";
    // The run's lock lies beside the data folder, not in it: no copy holds it.
    EXPECT_TRUE(std::filesystem::is_regular_file(made.root / "riapri.lock"));
    const std::string logName = "Tmp/log_Riapertura_" + std::to_string(test::TestYears.opening()) + ".txt";
    ASSERT_TRUE(copy.count(logName));
    copy.erase(logName);
    EXPECT_EQ(copy, expected);

    // The log begins the run's part with the day and time it started, then holds every progress
    // text, lowered, and every message box's text on one line, each quoted, in the order shown,
    // in the ANSI code page; the event list holds the progress texts too, and at its end one
    // entry naming the run's report, which is not a progress text but is in the log like every
    // entry of the event list.
    ASSERT_EQ(ui.events.size(), ui.progressTexts.size() + 1);
    std::string log = "\"riapertura archivi avviata il 05/03/" + std::to_string(test::TestYears.opening()) +
                      " alle ore 10:30:15\"\r\n";
    for (const std::string& call : ui.calls) {
        if (call.starts_with("event: ")) log += "\"" + call.substr(7) + "\"\r\n";
        if (call.starts_with("message: ")) log += "\"" + text::Replace(call.substr(9), "\r\n", " ") + "\"\r\n";
    }
    EXPECT_EQ(riapri::test::fileBytes(logFile()), text::toWindows1252(log));
    EXPECT_EQ(ui.events[ui.events.size() - 2], "riapertura archivi conclusa con successo!");
    EXPECT_EQ(ui.events.back(),
              "riepilogo della riapertura: "
              "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\tmp\\riepilogo_Riapertura_" +
                  std::to_string(test::TestYears.opening()) + "_0503" + std::to_string(test::TestYears.opening()) +
                  "_103015.html");
}

// What the operator sees change, in order: pointer changes, yields and the event list are left
// out, and each article's progress text of a recomputation pass stands as one line.
std::vector<std::string> visibleSteps(const ScriptedOperator& ui) {
    const std::string article = "progress: Ripristino in corso articolo: ";
    std::vector<std::string> steps;
    for (const std::string& call : ui.calls) {
        if (call == "yield" || call.starts_with("pointer: ") || call.starts_with("event: ")) continue;
        const std::string step = call.starts_with(article) ? article + "..." : call;
        if (steps.empty() || steps.back() != step || step != article + "...") steps.push_back(step);
    }
    return steps;
}

std::vector<std::string> companySteps(int n, const std::string& name) {
    const std::string number = std::to_string(n);
    return {"notify: company-started " + number,
            "notify: company-named " + name,
            "progress: RIPRISTINO MAGAZZINO AZIENDA N. " + number + " IN CORSO...",
            "progress: Ripristino in corso articolo: ...",
            "notify: stock-recomputed",
            "progress: STO INIZIALIZZANDO IL NUOVO ARCHIVIO...",
            "progress: STO RESETTANDO I PROGRESSIVI...",
            "notify: opening-archive-purged",
            "progress: STO CREANDO I MOVIMENTI DI MAGAZZINO NEL NUOVO DB",
            "progress: Ripristino in corso articolo: ...",
            "notify: stock-recomputed",
            "notify: opening-movements-written",
            "progress: Riapertura Magazzino  completata!",
            "message: Riapertura nuovo esercizio per L'azienda: " + name + " eseguita"};
}

TEST_F(RunDriver, StepsFollowOneAnotherInTheirOrder) {
    install({2, 7}, installation::MinimumArticles, installation::MinimumMovements);

    ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    std::vector<std::string> expected = {"message: " + Confirmation,
                                         "notify: run-started",
                                         "notify: companies-found 2",
                                         "notify: safety-copy-started",
                                         "progress: BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO...",
                                         "progress: ",
                                         "progress: CREAZIONE NUOVI ARCHIVI IN CORSO...",
                                         "progress: "};
    for (const auto& steps :
         {companySteps(2, "Società Ùnica Forniture S.r.l."), companySteps(7, "L'Officina di Bruno S.r.l.")}) {
        expected.insert(expected.end(), steps.begin(), steps.end());
    }
    expected.insert(expected.end(), {"notify: run-over", "progress: RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!",
                                     "message: APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE"});
    EXPECT_EQ(visibleSteps(ui), expected);
}

TEST_F(RunDriver, WithoutTheLogOptionNoLogFileIsMade) {
    install({1}, installation::MinimumArticles, installation::MinimumMovements);
    chosen.log = false;

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    EXPECT_FALSE(ctx.log.isOpen());
    EXPECT_TRUE(std::filesystem::is_directory(logFile().parent_path()));
    EXPECT_FALSE(std::filesystem::exists(logFile()));
    // Every progress text, and the entry naming the run's report.
    EXPECT_EQ(ui.events.size(), ui.progressTexts.size() + 1);
}

// Most often a run with the wrong closing year: the operator is told which archives were looked
// for and which setting chooses the year, and nothing is copied or changed.
TEST_F(RunDriver, NoCompanyFoundEndsWithErrorsNamingTheYearAndMakesNoCopy) {
    install({1});
    std::filesystem::remove(closingArchive(1));

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    const std::vector<std::string> messages = messageTexts(ui);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], Confirmation);
    EXPECT_NE(messages[1].find("in procedure CONTROLLO_AZIENDE"), std::string::npos) << messages[1];
    EXPECT_NE(messages[1].find("closing year " + std::to_string(test::TestYears.closing)), std::string::npos)
        << messages[1];
    EXPECT_NE(messages[1].find("Azienda_1\\" + std::to_string(test::TestYears.closing) + "\\dati.mdb"),
              std::string::npos)
        << messages[1];
    EXPECT_NE(messages[1].find("RIAPRI_CLOSING_YEAR"), std::string::npos) << messages[1];
    EXPECT_EQ(messages[2], "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
    EXPECT_EQ(ui.progressTexts.back(), "RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");
    EXPECT_EQ(eventName(ui.notified.at(1)), "companies-found 0");
    EXPECT_EQ(ui.notified.back().kind, RunEvent::Kind::RunOver);
    EXPECT_FALSE(std::filesystem::exists(safetyCopy()));
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1) / std::to_string(test::TestYears.opening())));
}

// The source and the older-layout option, as the operator left them, choose where the run works;
// the workgroup file stays the one below "C:\Program Files (x86)".
struct RootCase {
    const char* name;
    std::string installedAt;  // where the generator puts the data folder (and system.Percorso)
    int source;
    bool zeta;
    std::string cartellaProgrammi;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class RootChoice : public RunDriver, public testing::WithParamInterface<RootCase> {};

TEST_P(RootChoice, RunsOnTheDataOfTheChosenRoot) {
    const RootCase& c = GetParam();
    options.installationRoot = c.installedAt;
    install({3}, installation::MinimumArticles, installation::MinimumMovements);
    chosen.source = static_cast<Source>(c.source);
    chosen.olderLayout = c.zeta;
    ctx.programFilesName = c.cartellaProgrammi;

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    EXPECT_EQ(ctx.rootPath, c.installedAt);
    EXPECT_EQ(ctx.workgroupPath, "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\System.mdw");
    expectOpenedFrom(closingArchive(3), openingArchive(3));
    EXPECT_TRUE(std::filesystem::exists(logFile()));
    EXPECT_TRUE(std::filesystem::is_directory(safetyCopy()));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RootChoice,
    testing::Values(RootCase{"LocalWhateverTheProgramFolder", "C:\\Program Files (x86)\\Terval\\Struvia\\", 0, false,
                             "Program files"},
                    RootCase{"LocalOlderLayout", "c:\\Programmi\\Struvia\\", 0, true, "Programmi"},
                    // The server's root comes from the system database; the option is not read.
                    RootCase{"ServerWithOlderLayoutTicked", "C:\\Server\\Struvia\\", 1, true, "Programmi"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RunDriver, AServerRootWithoutFinalBackslashIsGluedToWhatFollows) {
    options.installationRoot = "C:\\Server\\Struvia\\";
    options.percorso = "C:\\Server\\Struvia";
    install({3}, installation::MinimumArticles, installation::MinimumMovements);
    // Where such a root leads: its last folder name directly followed by "dati".
    const std::filesystem::path glued = made.root.parent_path() / "Struviadati";
    std::filesystem::rename(made.dataFolder, glued);
    made.dataFolder = glued;
    chosen.source = Source::Server;

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    EXPECT_EQ(ctx.rootPath, "C:\\Server\\Struvia");
    expectOpenedFrom(closingArchive(3), openingArchive(3));
    EXPECT_TRUE(std::filesystem::exists(logFile()));
    EXPECT_TRUE(std::filesystem::is_directory(made.root.parent_path() /
                                              ("StruviaCopia_dati_0503" + std::to_string(test::TestYears.opening()))));
}

TEST_F(RunDriver, SecondRunAfterACompleteOneChangesNoArchive) {
    install({1, 3});
    ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
    const std::string closing1 = dumpDatabase(closingArchive(1));
    const std::string opening1 = riapri::test::fileBytes(openingArchive(1));
    const std::string opening3 = riapri::test::fileBytes(openingArchive(3));
    ui.messages.clear();
    ui.progressTexts.clear();

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    EXPECT_EQ(riapri::test::fileBytes(openingArchive(1)), opening1);
    EXPECT_EQ(riapri::test::fileBytes(openingArchive(3)), opening3);
    EXPECT_EQ(dumpDatabase(closingArchive(1)), closing1);
    EXPECT_TRUE(std::any_of(ui.notified.rbegin(), ui.notified.rend(), [](const RunEvent& e) {
        return eventName(e) == "companies-found 2";  // counted afresh, not 4
    }));
    EXPECT_EQ(messageTexts(ui),
              (std::vector<std::string>{Confirmation, "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE"}));
    const std::vector<std::string> passedOver = {"AZIENDA N. 1 GIA' APERTA: ARCHIVIO NON SOVRASCRITTO",
                                                 "AZIENDA N. 3 GIA' APERTA: ARCHIVIO NON SOVRASCRITTO"};
    EXPECT_NE(std::search(ui.progressTexts.begin(), ui.progressTexts.end(), passedOver.begin(), passedOver.end()),
              ui.progressTexts.end());
}

TEST_F(RunDriver, RunAfterAnInterruptedOneCompletesTheRest) {
    install({1});
    ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
    const std::string opening1 = riapri::test::fileBytes(openingArchive(1));
    // Company 3 joins, and its opening-year folder was copied by a run that stopped there.
    options.companies = {3};
    made = installation::makeInstallation(options);
    std::filesystem::create_directories(openingArchive(3).parent_path());
    std::filesystem::copy_file(closingArchive(3), openingArchive(3));

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    EXPECT_EQ(riapri::test::fileBytes(openingArchive(1)), opening1);
    expectOpenedFrom(closingArchive(3), openingArchive(3));
}

// The next company's work goes ahead while the operator reads the message that ends the company
// before it. A stop asked then leaves it as a run that never reached it would: its closing year
// byte for byte as it was (here with stock a recomputation would change), its opening year not
// opened, nothing of it told; and the next run opens it.
TEST_F(RunDriver, AStopLeavesTheCompanyWhoseWorkWentAheadAsItWas) {
    install({1, 3});
    execute(closingArchive(3), "UPDATE ANAG_ART SET Giacenza1 = Giacenza1 + 7");
    const std::string closing3 = riapri::test::fileBytes(closingArchive(3));
    const std::filesystem::path journal3 = closingArchive(3).string() + "-journal";
    installStopSignals();
    bool aheadSeen = false;
    ui.onMessage = [&](const std::string& text) {
        if (text.find("Ferramenta Rossi S.r.l. eseguita") == std::string::npos) return;
        // Company 3's recomputation has written, and holds its work until its turn.
        for (int wait = 0; wait < 2000 && !std::filesystem::exists(journal3); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        aheadSeen = std::filesystem::exists(journal3);
        std::raise(SIGTERM);
    };

    const RunOutcome outcome = runReopening(ctx, chosen);
    forgetStopRequest();

    ASSERT_TRUE(aheadSeen);
    EXPECT_EQ(outcome, RunOutcome::Stopped);
    EXPECT_EQ(riapri::test::fileBytes(closingArchive(3)), closing3);
    EXPECT_FALSE(std::filesystem::exists(journal3));
    EXPECT_EQ(queryNumber(openingArchive(3), "SELECT count(*) FROM sqlite_master WHERE name = 'RIAPRI_APERTURA'"), 0);
    for (const std::string& text : ui.progressTexts) EXPECT_EQ(text.find("AZIENDA N. 3"), std::string::npos) << text;
    expectOpenedFrom(closingArchive(1), openingArchive(1));

    ui.onMessage = nullptr;
    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
    expectClosingStockEqualsMovements(closingArchive(3));
    expectOpenedFrom(closingArchive(3), openingArchive(3));
}

TEST_F(RunDriver, FailedSafetyCopyStopsBeforeAnyArchiveChanges) {
    install({1, 2});
    std::ofstream(safetyCopy()) << "a file where the copy's folder must go";
    const std::string closing1 = dumpDatabase(closingArchive(1));

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Stopped);

    ASSERT_EQ(ui.messages.size(), 2U);
    EXPECT_EQ(ui.messages[1].text.rfind("Error 75 (", 0), 0U) << ui.messages[1].text;
    EXPECT_NE(ui.messages[1].text.find(") in procedure COPIO_CARTELLA of Form frmRiapri"), std::string::npos);
    EXPECT_EQ(ui.progressTexts.back(), "RIAPERTURA ARCHIVI ANNULLATA: COPIA DI SALVATAGGIO NON RIUSCITA");
    EXPECT_EQ(ui.notified.back().kind, RunEvent::Kind::RunOver);
    EXPECT_EQ(ui.pointer, Pointer::Default);
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1) / std::to_string(test::TestYears.opening())));
    EXPECT_FALSE(std::filesystem::exists(companyFolder(2) / std::to_string(test::TestYears.opening())));
    EXPECT_EQ(dumpDatabase(closingArchive(1)), closing1);
}

// The opening-year folder a failed company's run set aside; empty when there is none.
std::filesystem::path failedYearAsideIn(const std::filesystem::path& companyFolder) {
    const std::string prefix = "NonRiuscita_" + std::to_string(test::TestYears.opening()) + "_";
    for (const auto& entry : std::filesystem::directory_iterator(companyFolder)) {
        if (entry.path().filename().string().starts_with(prefix)) return entry.path();
    }
    return {};
}

TEST_F(RunDriver, FailedInitialisationWritesNoOpeningMovements) {
    install({1, 2});
    execute(closingArchive(1), "DROP TABLE CONTATORI");
    const std::string copied = dumpDatabase(closingArchive(1), MovementTables);

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    const auto texts = messageTexts(ui);
    ASSERT_EQ(texts.size(), 5U);
    EXPECT_NE(texts[1].find("in procedure INIZIALIZZAZIONE_FILE of Form frmRiapri"), std::string::npos);
    EXPECT_EQ(texts[2], "Riapertura nuovo esercizio per L'azienda: Ferramenta Rossi S.r.l. NON completata");
    EXPECT_EQ(ui.messages[2].style, MessageStyle::OkExclamation);
    EXPECT_EQ(ui.messages[2].title, "Terval");
    EXPECT_EQ(texts[3], "Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita");
    EXPECT_EQ(texts[4], "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
    EXPECT_EQ(ui.messages[4].style, MessageStyle::OkExclamation);
    EXPECT_EQ(ui.messages[4].title, "Terval 2005");
    EXPECT_EQ(ui.progressTexts.back(), "RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");

    // Company 1's new archive is the untouched copy, made without the movements the purge deletes:
    // no opening movement, and the documents and counters the failed purge left as they were. It
    // is set aside whole, so that nobody works in a year without its movements.
    EXPECT_FALSE(std::filesystem::exists(openingArchive(1)));
    const std::filesystem::path aside = failedYearAsideIn(companyFolder(1));
    ASSERT_FALSE(aside.empty());
    EXPECT_GT(queryNumber(closingArchive(1), "SELECT count(*) FROM MOV_MAG"), 0);
    EXPECT_EQ(queryNumber(aside / "dati.mdb", "SELECT count(*) FROM MOV_MAG"), 0);
    EXPECT_EQ(dumpDatabase(aside / "dati.mdb"), copied);
    expectOpenedFrom(closingArchive(2), openingArchive(2));
}

TEST_F(RunDriver, ARunThatEndsWithAFailedStepGivesThePointerBack) {
    install({1}, installation::MinimumArticles, installation::MinimumMovements);
    // The last step of the run fails while the hourglass is on.
    execute(closingArchive(1),
            "CREATE TRIGGER refuse BEFORE INSERT ON MOV_MAG WHEN new.TipoMov = 'RIAPERTURA' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    EXPECT_EQ(ui.pointer, Pointer::Default);
    EXPECT_EQ(ui.progressTexts.back(), "RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");
}

TEST_F(RunDriver, FailedOpeningMovementsMarkTheCompanyNotCompleted) {
    install({1, 2}, installation::MinimumArticles, installation::MinimumMovements);
    // The copy made for the new year refuses the opening movements; the purge still goes through.
    execute(closingArchive(1),
            "CREATE TRIGGER refuse BEFORE INSERT ON MOV_MAG WHEN new.TipoMov = 'RIAPERTURA' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    const auto texts = messageTexts(ui);
    ASSERT_EQ(texts.size(), 5U) << testing::PrintToString(texts);
    EXPECT_TRUE(texts[1].ends_with(") in procedure CREAZIONE_MOVIMENTI_MAGAZZINO of Form frmRiapri")) << texts[1];
    EXPECT_NE(texts[1].find(" - company 1) in procedure"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], "Riapertura nuovo esercizio per L'azienda: Ferramenta Rossi S.r.l. NON completata");
    EXPECT_EQ(ui.messages[2].style, MessageStyle::OkExclamation);
    EXPECT_EQ(ui.messages[2].title, "Terval");
    EXPECT_EQ(texts[3], "Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita");
    EXPECT_EQ(texts[4], "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
    EXPECT_EQ(ui.progressTexts.back(), "RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");
    EXPECT_FALSE(std::filesystem::exists(openingArchive(1)));
    const std::filesystem::path aside = failedYearAsideIn(companyFolder(1));
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(queryNumber(aside / "dati.mdb", "SELECT count(*) FROM MOV_MAG"), 0);
    EXPECT_EQ(queryNumber(aside / "dati.mdb", "SELECT Progr_Mov_Mag FROM CONTATORI"), 0);
    expectOpenedFrom(closingArchive(2), openingArchive(2));
}

// A failure in the driver's own steps for one company: that company is reported under the
// driver's name and rolled back, and the run goes on with the next one.
enum class CompanyFault { NoCompanyRow, NullCompanyName, ArchiveNotADatabase, RecomputationRefused, TotalNotFinite };

struct CompanyFailureCase {
    const char* name;
    CompanyFault fault;
    long number;
    bool nameRead;  // the company's name was read before the failure
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const CompanyFailureCase& c, std::ostream* os) { *os << c.name; }

class FailedCompanyStep : public RunDriver, public testing::WithParamInterface<CompanyFailureCase> {
protected:
    void breakCompanyOne() {
        switch (GetParam().fault) {
            case CompanyFault::NoCompanyRow:
                execute(closingArchive(1), "DELETE FROM AZIENDE");
                break;
            case CompanyFault::NullCompanyName:
                // The generated table refuses a null name; a table without that rule takes its place.
                execute(closingArchive(1),
                        "CREATE TABLE AZIENDE_N AS SELECT * FROM AZIENDE; DROP TABLE AZIENDE; "
                        "ALTER TABLE AZIENDE_N RENAME TO AZIENDE; "
                        "UPDATE AZIENDE SET Ragione_Sociale1 = NULL");
                break;
            case CompanyFault::ArchiveNotADatabase:
                std::ofstream(closingArchive(1), std::ios::binary | std::ios::trunc) << "not a database";
                break;
            case CompanyFault::RecomputationRefused:
                // The closing-year recomputation fails on its last article.
                execute(closingArchive(1),
                        "CREATE TRIGGER refuse AFTER UPDATE ON ANAG_ART WHEN new.rowid = "
                        "(SELECT max(rowid) FROM ANAG_ART) BEGIN SELECT RAISE(ABORT, 'refused'); END");
                break;
            case CompanyFault::TotalNotFinite:
                // The last article's movements in depot 03 add up past the largest number.
                execute(closingArchive(1),
                        "INSERT INTO MOV_MAG (CodArt, Dep, Qta) SELECT max(CodArt), '03', 1.5e308 "
                        "FROM ANAG_ART UNION ALL SELECT max(CodArt), '03', 1.5e308 FROM ANAG_ART");
                break;
        }
    }
};

TEST_P(FailedCompanyStep, IsReportedRolledBackAndTheLoopGoesOn) {
    install({1, 2}, installation::MinimumArticles, installation::MinimumMovements);
    const std::string name1 =
        GetParam().nameRead ? queryRows(closingArchive(1), "SELECT Ragione_Sociale1 FROM AZIENDE")[0][0] : "Azienda_1";
    breakCompanyOne();
    const std::string closing1 = riapri::test::fileBytes(closingArchive(1));

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    const auto texts = messageTexts(ui);
    ASSERT_EQ(texts.size(), 5U) << testing::PrintToString(texts);
    EXPECT_EQ(texts[1].rfind("Error " + std::to_string(GetParam().number) + " (", 0), 0U) << texts[1];
    EXPECT_TRUE(texts[1].ends_with(") in procedure cmd_Click of Form frmRiapri")) << texts[1];
    // The operator learns which company and which archive.
    EXPECT_NE(texts[1].find(" - company 1"), std::string::npos) << texts[1];
    EXPECT_NE(
        texts[1].find("closing-year archive " + layout::companyArchivePath(ctx.rootPath, 1, test::TestYears.closing)),
        std::string::npos)
        << texts[1];
    // The archive is there: the setting of drive C: is no help.
    EXPECT_EQ(texts[1].find("RIAPRI_DRIVE_C"), std::string::npos) << texts[1];
    EXPECT_EQ(ui.messages[1].style, MessageStyle::Ok);
    EXPECT_EQ(ui.messages[1].title, "");
    // Company 1 ends as every failed company does, named by its folder when its name is unknown.
    EXPECT_EQ(texts[2], "Riapertura nuovo esercizio per L'azienda: " + name1 + " NON completata");
    EXPECT_EQ(ui.messages[2].style, MessageStyle::OkExclamation);
    EXPECT_EQ(texts[3], "Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita");
    EXPECT_EQ(texts[4], "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
    EXPECT_EQ(ui.progressTexts.back(), "RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");

    // Company 1 keeps its closing year as it was, and its new archive is the untouched copy: made
    // without the movements the purge deletes, or byte for byte where the archive is no database.
    EXPECT_EQ(riapri::test::fileBytes(closingArchive(1)), closing1);
    if (GetParam().fault == CompanyFault::ArchiveNotADatabase) {
        EXPECT_EQ(riapri::test::fileBytes(openingArchive(1)), closing1);
    } else {
        EXPECT_EQ(dumpDatabase(openingArchive(1)), dumpDatabase(closingArchive(1), MovementTables));
        EXPECT_EQ(queryText(openingArchive(1), "PRAGMA integrity_check"), "ok");
    }
    expectOpenedFrom(closingArchive(2), openingArchive(2));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedCompanyStep,
    testing::Values(
        CompanyFailureCase{"NoCompanyRow", CompanyFault::NoCompanyRow, errc::NoCurrentRecord, false},
        CompanyFailureCase{"NullCompanyName", CompanyFault::NullCompanyName, errc::InvalidUseOfNull, false},
        CompanyFailureCase{"ArchiveNotADatabase", CompanyFault::ArchiveNotADatabase, errc::UnrecognizedFormat, false},
        CompanyFailureCase{"RecomputationRefused", CompanyFault::RecomputationRefused, errc::ConstraintViolation, true},
        CompanyFailureCase{"TotalNotFinite", CompanyFault::TotalNotFinite, errc::Overflow, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A failure before the company loop is reported under the driver's name and ends the run there:
// no safety copy, no new archive, the close button usable again.
enum class EarlyFault {
    NoSystemDatabase,
    EmptySystemTable,
    NullServerRoot,
    NoDataFolderForTheTemporaryFolder,
    LogFileIsAFolder,
    NoInstallation,
    NoWorkgroupFile,
    ZetaWithoutItsFolder,
    WrongPassword,
    LogFileIsALink,
    LogFileIsAFifo,
};

struct EarlyStopCase {
    const char* name;
    EarlyFault fault;
    long number;
    bool controlsDisabled;  // whether the run got as far as disabling the buttons
    // What the message must name so the operator can act: paths, settings; "{drive}" stands for
    // the host folder standing for drive C:.
    std::vector<std::string> named;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const EarlyStopCase& c, std::ostream* os) { *os << c.name; }

// The password the generated installations' user has, when a case wants the run's to be wrong.
constexpr const char* InstalledPassword = "Giusta-2024";

class EarlyStop : public RunDriver, public testing::WithParamInterface<EarlyStopCase> {
protected:
    std::string withDrive(std::string text) const {
        const std::string mark = "{drive}";
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), drive.root().string());
        return text;
    }
};

TEST_P(EarlyStop, IsReportedAndNothingFollows) {
    if (GetParam().fault == EarlyFault::NoDataFolderForTheTemporaryFolder) {
        // The server's root names a folder without a data folder in it.
        options.installationRoot = "C:\\Server\\Struvia\\";
        options.percorso = "C:\\Elsewhere\\";
    }
    if (GetParam().fault == EarlyFault::WrongPassword) options.password = InstalledPassword;
    install({1}, installation::MinimumArticles, installation::MinimumMovements);
    const std::string logTarget = (drive.root() / "elsewhere.txt").string();
    switch (GetParam().fault) {
        case EarlyFault::NoSystemDatabase:
            std::filesystem::remove(made.systemDatabase);
            break;
        case EarlyFault::NoInstallation:
            for (const auto& entry : std::filesystem::directory_iterator(drive.root()))
                std::filesystem::remove_all(entry);
            break;
        case EarlyFault::NoWorkgroupFile:
            std::filesystem::remove(made.workgroupFile);
            break;
        case EarlyFault::ZetaWithoutItsFolder:
            chosen.olderLayout = true;
            break;
        case EarlyFault::WrongPassword:
            break;
        case EarlyFault::LogFileIsALink:
            std::filesystem::create_directories(logFile().parent_path());
            std::ofstream(logTarget) << "";
            std::filesystem::create_symlink(logTarget, logFile());
            break;
        case EarlyFault::LogFileIsAFifo:
            std::filesystem::create_directories(logFile().parent_path());
            ASSERT_EQ(mkfifo(logFile().c_str(), 0600), 0);
            break;
        case EarlyFault::EmptySystemTable:
            execute(made.systemDatabase, "DELETE FROM system");
            break;
        case EarlyFault::NullServerRoot:
            execute(made.systemDatabase,
                    "DROP TABLE system; CREATE TABLE system (Percorso TEXT); "
                    "INSERT INTO system VALUES (NULL)");
            chosen.source = Source::Server;
            break;
        case EarlyFault::NoDataFolderForTheTemporaryFolder:
            chosen.source = Source::Server;
            break;
        case EarlyFault::LogFileIsAFolder:
            std::filesystem::create_directories(logFile());
            break;
    }

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Stopped);

    ASSERT_EQ(ui.messages.size(), 2U) << testing::PrintToString(messageTexts(ui));
    EXPECT_EQ(ui.messages[1].text.rfind("Error " + std::to_string(GetParam().number) + " (", 0), 0U)
        << ui.messages[1].text;
    EXPECT_TRUE(ui.messages[1].text.ends_with(") in procedure cmd_Click of Form frmRiapri")) << ui.messages[1].text;
    for (const std::string& named : GetParam().named) {
        EXPECT_NE(ui.messages[1].text.find(withDrive(named)), std::string::npos)
            << "does not name " << withDrive(named) << ": " << ui.messages[1].text;
    }
    // The setting of drive C: is named only where a path of drive C: is missing.
    const auto& named = GetParam().named;
    if (std::none_of(named.begin(), named.end(),
                     [](const std::string& n) { return n.starts_with("RIAPRI_DRIVE_C"); })) {
        EXPECT_EQ(ui.messages[1].text.find("RIAPRI_DRIVE_C"), std::string::npos) << ui.messages[1].text;
    }
    for (const char* password : {InstalledPassword, "kR482930tQ"}) {
        EXPECT_EQ(ui.messages[1].text.find(password), std::string::npos) << ui.messages[1].text;
    }
    EXPECT_EQ(ui.messages[1].style, MessageStyle::Ok);
    EXPECT_EQ(ui.messages[1].title, "");
    EXPECT_EQ(ui.notified.back().kind, RunEvent::Kind::RunOver);
    // The buttons are disabled only once the system database has been read.
    EXPECT_EQ(ui.notifiedOf(RunEvent::Kind::RunStarted), GetParam().controlsDisabled);
    EXPECT_TRUE(ui.progressTexts.empty()) << testing::PrintToString(ui.progressTexts);
    EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::CompaniesFound));
    EXPECT_FALSE(std::filesystem::exists(safetyCopy()));
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1) / std::to_string(test::TestYears.opening())));
    // A log in the wrong shape is left as it was and nothing is written through it.
    if (GetParam().fault == EarlyFault::LogFileIsALink) {
        EXPECT_EQ(riapri::test::fileBytes(logTarget), "");
    }
    if (GetParam().fault == EarlyFault::LogFileIsAFifo) {
        EXPECT_TRUE(std::filesystem::is_fifo(logFile()));
    }
}

const std::string SystemDatabase = "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\zeta.mdb";
const std::string SystemWorkgroup = "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\system\\system.mdw";
const std::string DriveSetting = "RIAPRI_DRIVE_C chooses the folder standing for drive C:, now {drive}";
const std::string LogName = "log_Riapertura_" + std::to_string(test::TestYears.opening()) + ".txt";

INSTANTIATE_TEST_SUITE_P(
    Faults, EarlyStop,
    testing::Values(
        EarlyStopCase{"NoSystemDatabase",
                      EarlyFault::NoSystemDatabase,
                      errc::CouldNotFindFile,
                      false,
                      {SystemDatabase, "looked for at {drive}/", DriveSetting}},
        EarlyStopCase{"EmptySystemTable", EarlyFault::EmptySystemTable, errc::NoCurrentRecord, false, {SystemDatabase}},
        EarlyStopCase{"NullServerRoot",
                      EarlyFault::NullServerRoot,
                      errc::InvalidUseOfNull,
                      true,
                      {"column Percorso of table system"}},
        EarlyStopCase{"NoDataFolderForTheTemporaryFolder",
                      EarlyFault::NoDataFolderForTheTemporaryFolder,
                      errc::PathNotFound,
                      true,
                      {"folder C:\\Elsewhere\\dati\\Tmp\\", DriveSetting}},
        EarlyStopCase{"LogFileIsAFolder", EarlyFault::LogFileIsAFolder, errc::PathFileAccessError, true, {LogName}},
        EarlyStopCase{"NoInstallation",
                      EarlyFault::NoInstallation,
                      errc::EngineFailure,
                      false,
                      {SystemDatabase, SystemWorkgroup, "looked for at {drive}/", DriveSetting}},
        EarlyStopCase{"NoWorkgroupFile",
                      EarlyFault::NoWorkgroupFile,
                      errc::EngineFailure,
                      false,
                      {SystemWorkgroup, "looked for at {drive}/", DriveSetting}},
        EarlyStopCase{"ZetaWithoutItsFolder",
                      EarlyFault::ZetaWithoutItsFolder,
                      errc::PathNotFound,
                      true,
                      {"folder c:\\Programmi\\Struvia\\dati\\Tmp\\", "looked for at {drive}/", DriveSetting}},
        EarlyStopCase{"WrongPassword",
                      EarlyFault::WrongPassword,
                      errc::LoginFailed,
                      false,
                      {SystemDatabase, "RIAPRI_DB_PASSWORD"}},
        EarlyStopCase{"LogFileIsALink", EarlyFault::LogFileIsALink, errc::PathFileAccessError, true, {LogName}},
        EarlyStopCase{"LogFileIsAFifo", EarlyFault::LogFileIsAFifo, errc::PathFileAccessError, true, {LogName}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace riapri::test
