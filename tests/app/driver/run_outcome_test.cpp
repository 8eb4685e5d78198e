// How a run ends, in every face (messages, progress texts, exit status, summary, report, log),
// when a company is not completed or the run is stopped; and the cases of an installation that
// once kept a sound company from its work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/console/unattended.h"
#include "app/driver/installation_place.h"
#include "app/driver/preview_opening.h"
#include "app/driver/run_driver.h"
#include "archive/company_discovery.h"
#include "archive/opening_decisions.h"
#include "run/layout.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;

const std::string Opening = std::to_string(test::TestYears.opening());
const std::string Closing = std::to_string(test::TestYears.closing);

std::vector<std::string> messageTexts(const ScriptedOperator& ui) {
    std::vector<std::string> texts;
    for (const auto& message : ui.messages) texts.push_back(message.text);
    return texts;
}

bool opened(const stdfs::path& openingArchive) {
    return stdfs::exists(openingArchive) &&
           queryNumber(openingArchive, "SELECT count(*) FROM sqlite_master WHERE name = 'RIAPRI_APERTURA'") == 1 &&
           queryNumber(openingArchive, "SELECT count(*) FROM RIAPRI_APERTURA WHERE Anno = " + Opening) == 1;
}

// The report a run of the fixture's day left (there is one per run).
std::string reportPage(const stdfs::path& tempFolder) {
    for (const auto& entry : stdfs::directory_iterator(tempFolder)) {
        if (entry.path().filename().string().starts_with("riepilogo_Riapertura_")) return fileBytes(entry.path());
    }
    return {};
}

using RunOutcomes = RunFixture;

// The report's entry of the event list is in the log like every other entry.
TEST_F(RunOutcomes, TheLogNamesTheReportAsTheEventListDoes) {
    install({1}, 10, 20);

    ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    const std::string entry = "riepilogo della riapertura: " + ctx.rootPath + "dati\\tmp\\riepilogo_Riapertura_" +
                              Opening + "_0503" + Opening + "_103015.html";
    EXPECT_THAT(ui.events, Contains(entry));
    EXPECT_THAT(fileBytes(logFile()), HasSubstr("\"" + entry + "\"\r\n"));
}

// A company whose closing-year stock step fails ends with the same message as one whose purge or
// opening movements fail; one whose name cannot be read is named by its folder.
TEST_F(RunOutcomes, EveryFailedCompanyGetsTheClosingMessage) {
    install({1, 2, 3}, 10, 20);
    const std::string name3 = queryRows(closingArchive(3), "SELECT Ragione_Sociale1 FROM AZIENDE")[0][0];
    execute(closingArchive(1), "DELETE FROM AZIENDE");
    execute(closingArchive(2), "DROP TABLE CONTATORI");
    execute(closingArchive(3),
            "CREATE TRIGGER refuse AFTER UPDATE ON ANAG_ART BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string name2 = queryRows(closingArchive(2), "SELECT Ragione_Sociale1 FROM AZIENDE")[0][0];

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    const auto texts = messageTexts(ui);
    for (const std::string& name : {std::string("Azienda_1"), name2, name3}) {
        EXPECT_THAT(texts, Contains("Riapertura nuovo esercizio per L'azienda: " + name + " NON completata")) << name;
    }
    EXPECT_THAT(texts, testing::Not(Contains(HasSubstr(" eseguita"))));
}

// An article code with blanks at either end is recomputed and carried like any other: the
// opening movement carries the code as stored, and the company's progress says once how many
// codes had such blanks.
TEST_F(RunOutcomes, BlankEdgedCodesAreCarriedAndCounted) {
    install({1}, 10, 20);
    execute(closingArchive(1),
            "INSERT INTO ANAG_ART (CodArt, DescrArt, Giacenza1) VALUES (' K011 ', 'importato', 99), ('K012 ', null, 0);"
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, CodArt, Dep, Qta) VALUES (9100, 'K011', '01', 4), "
            "(9101, ' k011 ', '02', 5), (9102, ' K011 ', '01', 6)");

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    const std::string line =
        "AZIENDA N. 1: 2 CODICI ARTICOLO CON SPAZI INIZIALI O FINALI, ABBINATI AI MOVIMENTI SENZA GLI SPAZI";
    EXPECT_EQ(std::count(ui.progressTexts.begin(), ui.progressTexts.end(), line), 1);
    EXPECT_TRUE(ui.messages.size() == 3U) << testing::PrintToString(messageTexts(ui));
    EXPECT_EQ(queryRows(closingArchive(1), "SELECT Giacenza1, giacenza2 FROM ANAG_ART WHERE CodArt = ' K011 '"),
              (std::vector<std::vector<std::string>>{{"10.0", "5.0"}}));
    EXPECT_EQ(queryRows(openingArchive(1),
                        "SELECT CodArt, Dep, Qta FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' AND trim(CodArt) = 'K011' "
                        "ORDER BY Dep"),
              (std::vector<std::vector<std::string>>{{" K011 ", "01", "10.0"}, {" K011 ", "02", "5.0"}}));
    EXPECT_EQ(queryRows(openingArchive(1), "SELECT Giacenza1, giacenza2 FROM ANAG_ART WHERE CodArt = ' K011 '"),
              (std::vector<std::vector<std::string>>{{"10.0", "5.0"}}));
}

// The data folder kept on another volume (a share mounted elsewhere, reached through a link):
// the run works there as in the installation, and still never writes into another company's or
// year's folder.
TEST_F(RunOutcomes, ADataFolderThatIsALinkElsewhereIsTheInstallations) {
    install({1, 3}, 10, 20);
    const stdfs::path share = drive.root() / "nas" / "struvia";
    stdfs::create_directories(share);
    stdfs::rename(made.dataFolder, share / "dati");
    stdfs::create_directory_symlink(share / "dati", made.dataFolder);
    // Company 3's new year leads to its closing year: refused as before.
    stdfs::create_directory_symlink(share / "dati" / "esercizi" / "Azienda_3" / Closing,
                                    share / "dati" / "esercizi" / "Azienda_3" / Opening);
    const std::string closing3 = fileBytes(closingArchive(3));

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    EXPECT_TRUE(opened(share / "dati" / "esercizi" / "Azienda_1" / Opening / "dati.mdb"));
    EXPECT_FALSE(stdfs::is_symlink(share / "dati" / "esercizi" / "Azienda_1" / Opening));
    EXPECT_EQ(fileBytes(closingArchive(3)), closing3);
    const auto texts = messageTexts(ui);
    EXPECT_THAT(texts, testing::Not(Contains(HasSubstr("leads outside the installation"))));
    EXPECT_THAT(texts, Contains(HasSubstr("is a link to the folder of Azienda_3 " + Closing)));
}

// Without the capabilities that let the superuser read any folder, for the time of a scope: the
// file-system permissions then bind the process as they bind an operator's account.
class AsAnOperator {
public:
    AsAnOperator() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) throw std::runtime_error("capget");
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[0].effective &= ~(1U << cap);
        if (::syscall(SYS_capset, &header_, lowered) != 0) throw std::runtime_error("capset");
    }
    ~AsAnOperator() { ::syscall(SYS_capset, &header_, saved_); }
    AsAnOperator(const AsAnOperator&) = delete;
    AsAnOperator& operator=(const AsAnOperator&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

// A closing-year folder that may not be read hides its archive as a company folder would: the
// company is reported, not passed over in silence, and the others are found.
TEST_F(RunOutcomes, AnUnreadableClosingYearFolderIsReported) {
    install({1, 3, 7}, 10, 20);
    ctx.rootPath = options.installationRoot;
    ctx.workgroupPath = layout::workgroupFile(true, ctx.programFilesName);
    stdfs::permissions(companyFolder(3) / Closing, stdfs::perms::none);
    archive::Companies found;
    {
        const AsAnOperator operatorAccount;
        found = discoverCompanies(ctx);
    }
    stdfs::permissions(companyFolder(3) / Closing, stdfs::perms::owner_all);

    std::vector<int> numbers;
    for (const archive::Company& company : found.list) numbers.push_back(company.number);
    EXPECT_THAT(numbers, testing::ElementsAre(1, 7));
    ASSERT_EQ(found.failures.size(), 1U);
    const auto texts = messageTexts(ui);
    ASSERT_EQ(texts.size(), 1U) << testing::PrintToString(texts);
    EXPECT_THAT(texts[0], HasSubstr("\\Azienda_3\\" + Closing + " cannot be read"));
}

// One company folder that may not be read: the discovery reports that company and finds the
// others, and the check of opening-year folders leaves only it unchecked; the safety copy then
// stops the run before any change, as the preview foresees.
TEST_F(RunOutcomes, OneUnreadableCompanyFolderIsReportedAlone) {
    install({1, 3, 7}, 10, 20);
    ctx.rootPath = options.installationRoot;
    ctx.workgroupPath = layout::workgroupFile(true, ctx.programFilesName);
    // Opening-year folders already there (a copy that an earlier run left unfinished): each is
    // checked against every other company's folders.
    for (const int n : {1, 3, 7}) stdfs::create_directories(companyFolder(n) / Opening);
    stdfs::permissions(companyFolder(3), stdfs::perms::none);

    archive::Companies found;
    archive::Companies judged;
    std::vector<CompanyPreview> previewed;
    {
        const AsAnOperator operatorAccount;
        found = discoverCompanies(ctx);
        std::vector<archive::Company> companies = found.list;
        // Company 3 as the discovery would list it, were its folder readable.
        companies.push_back(
            {3, layout::companyArchivePath(ctx.rootPath, 3, test::TestYears.closing), archive::CompanyState::ToOpen});
        judged = decideOpenings(ctx, companies);
        previewed = previewCompanies(locateInstallation(RunOptions{}), test::TestYears);
    }
    stdfs::permissions(companyFolder(3), stdfs::perms::owner_all);

    EXPECT_EQ(found.failures.size(), 1U);
    EXPECT_EQ(judged.failures.size(), 1U);
    ASSERT_EQ(judged.list.size(), 3U);
    std::vector<std::pair<int, archive::CompanyState>> states;
    for (const archive::Company& company : judged.list) states.emplace_back(company.number, company.state);
    EXPECT_THAT(states, testing::ElementsAre(testing::Pair(1, archive::CompanyState::ToOpen),
                                             testing::Pair(7, archive::CompanyState::ToOpen),
                                             testing::Pair(3, archive::CompanyState::Unchecked)));
    const auto texts = messageTexts(ui);
    ASSERT_EQ(texts.size(), 2U) << testing::PrintToString(texts);
    EXPECT_THAT(texts[0], testing::StartsWith("Error 70 ("));
    EXPECT_THAT(texts[0], HasSubstr("\\Azienda_3 cannot be read"));
    EXPECT_THAT(texts[0], testing::EndsWith(" in procedure CONTROLLO_AZIENDE of Form frmRiapri"));
    EXPECT_THAT(texts[1], HasSubstr("\\Azienda_3\\" + Opening + "\\dati.mdb"));
    // The preview names company 3's folder, and foresees the safety copy stopping the run.
    ASSERT_EQ(previewed.size(), 3U);
    EXPECT_EQ(previewed[1].number, 3);
    EXPECT_EQ(previewed[1].action, CompanyPreview::Action::Fail);
    EXPECT_THAT(previewed[1].why, HasSubstr("\\Azienda_3 non si può leggere"));
    for (const std::size_t i : {0U, 2U}) {
        EXPECT_EQ(previewed[i].action, CompanyPreview::Action::Fail) << previewed[i].why;
        EXPECT_THAT(previewed[i].why, HasSubstr("la copia di salvataggio non riuscirebbe"));
    }

    // A whole run: the safety copy must read the whole data folder, so the run stops there,
    // before any archive changes.
    ui.messages.clear();
    RunOutcome outcome = RunOutcome::Declined;
    stdfs::permissions(companyFolder(3), stdfs::perms::none);
    {
        const AsAnOperator operatorAccount;
        outcome = runReopening(ctx, chosen);
    }
    stdfs::permissions(companyFolder(3), stdfs::perms::owner_all);
    EXPECT_EQ(outcome, RunOutcome::Stopped);
    EXPECT_THAT(messageTexts(ui), Contains(HasSubstr("in procedure COPIO_CARTELLA of Form frmRiapri")));
    for (const int n : {1, 7}) EXPECT_FALSE(stdfs::exists(openingArchive(n))) << n;
}

#ifdef RIAPRI_PROGRAM
using StoppedOrUntreated = ProgramRun;

// A company whose closing-year folder goes away between the discovery and the copies is not
// treated: the run ends with errors in every face, naming the step.
TEST_F(StoppedOrUntreated, ACompanyWhoseClosingYearWentAwayEndsTheRunWithErrors) {
    install({1, 3}, 10, 20);
    ProgramProcess run(RIAPRI_PROGRAM, {"--unattended"},
                       settings({{"RIAPRI_TEST_STOP_AT", "safety-copy-made"}, {"RIAPRI_TEST_STOP_SIGNAL", "STOP"}}));
    ASSERT_TRUE(run.waitUntilStopped());
    stdfs::remove_all(companyFolder(3) / Closing);
    run.resume();
    run.wait();

    EXPECT_EQ(run.exitStatus(), 1) << run.output();
    const std::string& out = run.output();
    EXPECT_THAT(out, HasSubstr("progress: AZIENDA N. 3: CARTELLA " + Closing + " NON TROVATA, ARCHIVIO " + Opening +
                               " NON CREATO\n"));
    EXPECT_THAT(out, HasSubstr("progress: RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!\n"));
    EXPECT_THAT(out, testing::Not(HasSubstr("CONCLUSA CON SUCCESSO")));
    EXPECT_THAT(out, HasSubstr("summary: companies opened 1, passed over 0, failed 1\n"));
    EXPECT_TRUE(opened(openingArchive(1)));
    EXPECT_FALSE(stdfs::exists(companyFolder(3) / Opening));
    const std::string page = reportPage(made.dataFolder / "Tmp");
    EXPECT_THAT(page, HasSubstr("CREO_NUOVO_ANNO"));
    EXPECT_THAT(page, testing::Not(HasSubstr("CONTROLLO_APERTURE")));
}

// A run stopped by a signal once its safety copy is made writes its report and its summary,
// saying it was stopped and which companies it completed.
TEST_F(StoppedOrUntreated, AStoppedRunWritesItsReportAndSummary) {
    const struct {
        const char* name;
        const char* stopAt;
        const char* signal;
        const char* summary;
        const char* notTreated;
        bool opened1;
    } cases[] = {
        {"between two companies", "turn-reached@1", "TERM",
         "summary: companies opened 1, passed over 0, failed 0, not treated 1 (run stopped)\n",
         "INTERROTTA SU RICHIESTA: AZIENDE NON ELABORATE 3<", true},
        {"right after the safety copy", "safety-copy-made", "HUP",
         "summary: companies opened 0, passed over 0, failed 0, not treated 2 (run stopped)\n",
         "INTERROTTA SU RICHIESTA: AZIENDE NON ELABORATE 1, 3<", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install({1, 3}, 10, 20);
        ProgramProcess run(RIAPRI_PROGRAM, {"--unattended"},
                           settings({{"RIAPRI_TEST_STOP_AT", c.stopAt}, {"RIAPRI_TEST_STOP_SIGNAL", c.signal}}));
        run.wait();

        EXPECT_EQ(run.exitStatus(), 1) << run.output();
        EXPECT_THAT(run.output(), HasSubstr("progress: RIAPERTURA ARCHIVI INTERROTTA SU RICHIESTA"));
        EXPECT_THAT(run.output(), HasSubstr(c.summary));
        EXPECT_THAT(run.output(), HasSubstr("summary: report " + std::string("C:\\")));
        EXPECT_EQ(opened(openingArchive(1)), c.opened1);
        EXPECT_FALSE(opened(openingArchive(3)));
        EXPECT_THAT(reportPage(made.dataFolder / "Tmp"), HasSubstr(c.notTreated));
        stdfs::remove_all(drive.root());
        stdfs::create_directories(drive.root());
    }
}
#endif

}  // namespace
}  // namespace riapri::test
