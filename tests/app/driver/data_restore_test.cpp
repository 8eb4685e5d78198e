// The restores as the window drives them: what can be restored, then the data folder or one company
// brought back from a real safety copy, the operator answering the boxes. The files are read back
// by plain SQL and bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/driver/data_restore.h"
#include "app/driver/recarry_driver.h"
#include "app/driver/restore_sources.h"
#include "app/driver/run_driver.h"
#include "app/driver/undo_opening.h"
#include "run/installation_lock.h"
#include "run/layout.h"
#include "run/stop_request.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

const std::string Opening = std::to_string(test::TestYears.opening());
const std::string Closing = std::to_string(test::TestYears.closing);

class RestoreThroughTheOperator : public RunFixture {
protected:
    void SetUp() override {
        install({1, 3}, 10, 20);
        ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
        forget();
    }
    void forget() {
        ui.calls.clear();
        ui.messages.clear();
        ui.events.clear();
        ui.progressTexts.clear();
    }
    std::string copyName(int number = 1) const {
        const std::string first = safetyCopy().filename().string();
        return number == 1 ? first : first + "_" + std::to_string(number);
    }
    RestoreRequest request(const std::string& copy, Confirmation confirmation = Confirmation::Ask) const {
        return {chosen, test::TestYears, copy, confirmation};
    }
    std::vector<std::string> boxes(MessageStyle style) const {
        std::vector<std::string> texts;
        for (const auto& message : ui.messages) {
            if (message.style == style) texts.push_back(message.text);
        }
        return texts;
    }
    // A sale the copy does not hold, posted in company 1's closing year after the run.
    void postLateSale() {
        execute(closingArchive(1),
                "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta) VALUES "
                "(90001, '" +
                    Closing +
                    "-12-31 00:00:00', '01', 'S', 'VENDITA', "
                    "(SELECT CodArt FROM ANAG_ART ORDER BY CodArt LIMIT 1), 3)");
    }
    double lateSales(const stdfs::path& archive) const {
        return queryNumber(archive, "SELECT COUNT(*) FROM MOV_MAG WHERE Progr_Mov_Mag = 90001");
    }
};

// Every copy tells the operation that made it, as the reports the program wrote say, even once a
// restore has taken the data folder back to a time before those reports; a copy no report names
// is told as unknown, never guessed from its name.
TEST_F(RestoreThroughTheOperator, ListsEachCopyWithTheOperationThatMadeIt) {
    postLateSale();
    ASSERT_EQ(runRecarry(ctx, chosen, {}), RunOutcome::Completed);
    ASSERT_EQ(runUndoOpening(ctx, chosen, 3), RunOutcome::Completed);
    ASSERT_EQ(restoreOneCompany(request(copyName(1), Confirmation::Given), 1, ui, clock).result, RestoreResult::Done);
    // A failed opening's year, set aside as a run sets it aside.
    stdfs::create_directories(companyFolder(3) / ("NonRiuscita_" + Opening + "_0603" + Opening + "_091500"));
    forget();

    const RestoreSources beforeRestore = listRestoreSources(chosen, test::TestYears, ui);
    ASSERT_EQ(beforeRestore.result, RestoreResult::Done);
    std::vector<std::string> setAside;
    for (const SetAsideSource& folder : beforeRestore.setAside) {
        EXPECT_TRUE(stdfs::is_directory(folder.folder)) << folder.name;
        EXPECT_EQ(folder.folder.parent_path(), companyFolder(folder.company)) << folder.name;
        EXPECT_EQ(folder.folder.filename(), folder.name);
        setAside.push_back(std::to_string(folder.company) + " " + folder.word + " " + folder.setAsideAt);
    }
    const std::string setAt = "05/03/" + Opening + " 10:30:15";
    EXPECT_EQ(setAside,
              (std::vector<std::string>{"1 Annullata " + setAt, "1 Sostituita " + setAt, "3 Annullata " + setAt,
                                        "3 NonRiuscita 06/03/" + Opening + " 09:15:00"}));

    // The data folder back to before the re-carry: the reports of the later operations are left
    // only in the copy the restore makes of it.
    ASSERT_EQ(restoreDataFolder(request(copyName(2), Confirmation::Given), ui, clock).result, RestoreResult::Done);
    const RestoreSources sources = listRestoreSources(chosen, test::TestYears, ui);
    ASSERT_EQ(sources.result, RestoreResult::Done);
    struct Expected {
        std::string name;
        std::optional<report::Operation> madeBy;
    };
    const std::vector<Expected> expected{{copyName(1), report::Operation::Opening},
                                         {copyName(2), report::Operation::Recarry},
                                         {copyName(3), report::Operation::UndoOpening},
                                         {copyName(4), report::Operation::CompanyRestore},
                                         {copyName(5), std::nullopt}};
    ASSERT_EQ(sources.copies.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SafetyCopySource& copy = sources.copies[i];
        SCOPED_TRACE(copy.name);
        EXPECT_EQ(copy.name, expected[i].name);
        EXPECT_EQ(copy.madeBy, expected[i].madeBy);
        EXPECT_EQ(copy.company, 0);
        EXPECT_TRUE(copy.notWhole.empty()) << copy.notWhole;
        struct stat status {};
        ASSERT_EQ(::stat(copy.folder.c_str(), &status), 0);
        EXPECT_EQ(copy.made, status.st_ctime);
        EXPECT_GT(copy.bytes, stdfs::file_size(copy.folder / "esercizi" / "Azienda_1" / Closing / "dati.mdb"));
    }
    // The first copy was made before the opening; the second holds both companies' openings.
    EXPECT_TRUE(sources.copies[0].openedCompanies.empty());
    EXPECT_EQ(sources.copies[1].openedCompanies, (std::vector<int>{1, 3}));
    EXPECT_TRUE(sources.setAside.empty());
    EXPECT_TRUE(boxes(MessageStyle::OkExclamation).empty());
}

// A report a user left in the temporary folder under a report's name that is a FIFO, or a report
// of another copy, names nothing and never makes the listing wait.
TEST_F(RestoreThroughTheOperator, ReadsOnlyTheReportsThatAreFiles) {
    const stdfs::path temp = made.dataFolder / "Tmp";
    const stdfs::path fifo = temp / ("riepilogo_Riporto_" + Opening + "_0603" + Opening + "_101010.html");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(temp / ("riepilogo_Annullamento_" + Opening + "_0503" + Opening + "_090000.html"))
        << "<tr><th>Copia di sicurezza</th><td>C:\\altrove\\" << copyName(7) << "</td></tr>";
    const RestoreSources sources = listRestoreSources(chosen, test::TestYears, ui);
    ASSERT_EQ(sources.copies.size(), 1u);
    EXPECT_EQ(sources.copies[0].madeBy, report::Operation::Opening);
}

TEST_F(RestoreThroughTheOperator, BringsTheDataFolderBackOnlyOnceConfirmed) {
    const auto copy = folderTree(made.root / copyName());
    const auto before = folderTree(made.dataFolder);
    ASSERT_NE(copy, before);

    ui.answers = {MessageAnswer::No};
    EXPECT_EQ(restoreDataFolder(request(copyName()), ui, clock).result, RestoreResult::Failed);
    EXPECT_EQ(folderTree(made.dataFolder), before);
    EXPECT_FALSE(stdfs::exists(made.root / copyName(2)));
    ASSERT_EQ(boxes(MessageStyle::YesNoExclamation),
              (std::vector<std::string>{"The data folder will be replaced by the safety copy " + copyName() +
                                        "; its present content is saved first in " + copyName(2) + ". Restore?"}));
    EXPECT_EQ(ui.events, (std::vector<std::string>{"Nothing was restored."}));

    forget();
    ui.answers = {MessageAnswer::Yes};
    const RestoreOutcome restored = restoreDataFolder(request(copyName()), ui, clock);
    EXPECT_EQ(restored.result, RestoreResult::Done);
    EXPECT_EQ(folderTree(made.dataFolder), copy);
    EXPECT_EQ(folderTree(made.root / copyName(2)), before);
    EXPECT_EQ(restored.safetyCopy, layout::installationRoot(chosen, true, "", {}) + copyName(2));
    EXPECT_FALSE(stdfs::exists(openingArchive(1)));
    EXPECT_EQ(queryNumber(closingArchive(1), "SELECT COUNT(*) FROM MOV_MAG"),
              queryNumber(made.root / copyName() / "esercizi" / "Azienda_1" / Closing / "dati.mdb",
                          "SELECT COUNT(*) FROM MOV_MAG"));
    EXPECT_EQ(ui.progressTexts, (std::vector<std::string>{"Saving the data folder in " + copyName(2) + "...",
                                                          "Copying " + copyName() + " beside the data folder..."}));
    EXPECT_EQ(boxes(MessageStyle::OkInformation),
              (std::vector<std::string>{"The data folder now holds exactly " + copyName() +
                                        "; what it held before is in " + copyName(2) + "."}));
}

// One company's years come back; the other company, and the years set aside, are kept.
TEST_F(RestoreThroughTheOperator, BringsOneCompanyBackAndReportsIt) {
    postLateSale();
    const auto company3 = folderTree(companyFolder(3));
    const auto openingYear = folderTree(openingArchive(1).parent_path());

    const RestoreOutcome restored = restoreOneCompany(request(copyName()), 1, ui, clock);
    ASSERT_EQ(restored.result, RestoreResult::Done);
    EXPECT_EQ(boxes(MessageStyle::YesNoExclamation).size(), 1u);
    EXPECT_EQ(lateSales(closingArchive(1)), 0);
    EXPECT_EQ(folderTree(closingArchive(1).parent_path()),
              folderTree(made.root / copyName() / "esercizi" / "Azienda_1" / Closing));
    // The copy was made before the opening: the opening year is set aside, not replaced.
    EXPECT_FALSE(stdfs::exists(openingArchive(1)));
    const stdfs::path replaced = companyFolder(1) / ("Sostituita_" + Closing + "_0503" + Opening + "_103015");
    const stdfs::path undone = companyFolder(1) / ("Annullata_" + Opening + "_0503" + Opening + "_103015");
    EXPECT_EQ(lateSales(replaced / "dati.mdb"), 1);
    EXPECT_EQ(folderTree(undone), openingYear);
    EXPECT_EQ(folderTree(companyFolder(3)), company3);

    ASSERT_TRUE(restored.report);
    EXPECT_EQ(restored.report->setAside, 1);
    EXPECT_EQ(restored.report->setAsideFolders.size(), 2u);
    ASSERT_FALSE(restored.report->reportHostPath.empty()) << restored.report->problem;
    EXPECT_TRUE(stdfs::is_regular_file(restored.report->reportHostPath));
    EXPECT_TRUE(stdfs::is_directory(made.root / copyName(2)));
}

// A restore is an operation like the others: a stop asked while the operator answers its question
// (here Yes) ends it before its safety copy, with nothing changed and the operator told so.
TEST_F(RestoreThroughTheOperator, AStopAskedAtItsQuestionRestoresNothing) {
    postLateSale();
    installStopSignals();
    ui.onMessage = [](const std::string& text) {
        if (text.find("Restore?") != std::string::npos) std::raise(SIGTERM);
    };
    const auto before = folderTree(drive.root());
    for (const int company : {0, 1}) {
        SCOPED_TRACE(company);
        forget();
        ui.answers = {MessageAnswer::Yes};
        const RestoreOutcome outcome = company == 0 ? restoreDataFolder(request(copyName()), ui, clock)
                                                    : restoreOneCompany(request(copyName()), company, ui, clock);
        forgetStopRequest();
        EXPECT_EQ(outcome.result, RestoreResult::Failed);
        EXPECT_TRUE(outcome.safetyCopy.empty());
        EXPECT_FALSE(outcome.report);
        EXPECT_EQ(boxes(MessageStyle::YesNoExclamation).size(), 1u);
        EXPECT_TRUE(boxes(MessageStyle::OkInformation).empty());
        EXPECT_EQ(ui.events, (std::vector<std::string>{"Nothing was restored."}));
        EXPECT_EQ(folderTree(drive.root()), before);
        EXPECT_EQ(lateSales(closingArchive(1)), 1);
    }
}

struct Refusal {
    const char* name;
    // Prepares the installation (given the fixture) and gives the copy to restore from.
    std::string (*prepare)(const stdfs::path& root, const std::string& firstCopy);
    Confirmation confirmation;
    bool runAtWork;
    RestoreResult result;
    const char* says;
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }

class RestoreRefusals : public RestoreThroughTheOperator, public testing::WithParamInterface<Refusal> {};

// Each refusal is told in a box and changes nothing at all, for the data folder or one company.
TEST_P(RestoreRefusals, ChangeNothing) {
    const Refusal& refusal = GetParam();
    const std::string copy = refusal.prepare(made.root, copyName());
    std::optional<InstallationLock> running;
    if (refusal.runAtWork) running.emplace(layout::lockFilePath(layout::installationRoot(chosen, true, "", {})));
    const auto before = folderTree(drive.root());
    for (const int company : {0, 3}) {
        SCOPED_TRACE(company);
        forget();
        const RestoreRequest asked = request(copy, refusal.confirmation);
        const RestoreOutcome outcome =
            company == 0 ? restoreDataFolder(asked, ui, clock) : restoreOneCompany(asked, company, ui, clock);
        EXPECT_EQ(outcome.result, refusal.result);
        const auto failures = boxes(MessageStyle::OkExclamation);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(refusal.says), std::string::npos) << failures[0];
        EXPECT_TRUE(boxes(MessageStyle::YesNoExclamation).empty());
        EXPECT_EQ(folderTree(drive.root()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, RestoreRefusals,
    testing::Values(Refusal{"NotASafetyCopysName",
                            [](const stdfs::path&, const std::string&) { return std::string("dati"); },
                            Confirmation::Given, false, RestoreResult::CannotStart, "is not a safety copy"},
                    Refusal{"NobodyToConfirm", [](const stdfs::path&, const std::string& first) { return first; },
                            Confirmation::Unavailable, false, RestoreResult::CannotStart, "must be confirmed"},
                    Refusal{"ARunAtWork", [](const stdfs::path&, const std::string& first) { return first; },
                            Confirmation::Given, true, RestoreResult::Failed, "a run is in progress"},
                    Refusal{"NoCompanysArchive",
                            [](const stdfs::path& root, const std::string& first) {
                                const std::string copy = first + "_8";
                                stdfs::copy(root / first, root / copy, stdfs::copy_options::recursive);
                                stdfs::remove_all(root / copy / "esercizi");
                                return copy;
                            },
                            Confirmation::Given, false, RestoreResult::Failed, "is not a whole copy"},
                    Refusal{"ALinkLeadingOut",
                            [](const stdfs::path& root, const std::string& first) {
                                const std::string copy = first + "_9";
                                stdfs::copy(root / first, root / copy, stdfs::copy_options::recursive);
                                stdfs::create_directory_symlink(root.parent_path(), root / copy / "fuori");
                                return copy;
                            },
                            Confirmation::Given, false, RestoreResult::Failed, "link leading out"}),
    [](const testing::TestParamInfo<Refusal>& refusal) { return std::string(refusal.param.name); });

}  // namespace
}  // namespace riapri::test
