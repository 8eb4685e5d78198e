// riapri --restore COPY --company N: one company's years back from a safety copy, through the
// program itself, one restore killed at each of its points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/sqlite_inspect.h"
#include "support/summary_output.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

const std::string Opening = std::to_string(test::TestYears.opening());
const std::string Closing = std::to_string(test::TestYears.closing);

using Tree = std::map<std::string, std::string>;

class CompanyRestore : public ProgramRun {
protected:
    // Companies 1 and 2 opened, then a second run that only passes them over: its safety copy
    // holds both years of both companies. Then company 1's years get work the restore takes away.
    void prepare() {
        install({1, 2}, 10, 20);
        for (int run = 0; run < 2; ++run) {
            const Finished unattended = command("--unattended");
            ASSERT_EQ(unattended.status, 0) << unattended.out;
        }
        ASSERT_TRUE(stdfs::is_directory(copyFolder() / "esercizi" / "Azienda_1" / Opening));
        for (const std::string& year : {Closing, Opening}) {
            execute(companyFolder(1) / year / "dati.mdb",
                    "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, TipoMov, CodArt, Qta) VALUES (901, '" + year +
                        "-06-01 00:00:00', '01', 'VENDITA', 'ART00009', -2)");
        }
        fromCopy = {folderTree(copyFolder() / "esercizi" / "Azienda_1" / Closing),
                    folderTree(copyFolder() / "esercizi" / "Azienda_1" / Opening)};
        current = {folderTree(companyFolder(1) / Closing), folderTree(companyFolder(1) / Opening)};
        ASSERT_NE(fromCopy, current);
        company2 = folderTree(companyFolder(2));
    }
    std::string copyName() const { return "Copia_dati_0503" + Opening + "_2"; }
    stdfs::path copyFolder() const { return made.root / copyName(); }

    std::vector<stdfs::path> entriesStarting(const std::string& prefix) const {
        std::vector<stdfs::path> found;
        for (const auto& entry : stdfs::directory_iterator(companyFolder(1))) {
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
        }
        return found;
    }
    // Where an uninterrupted restore ends: the copy's years in place, the years they replaced
    // each set aside once, nothing staged, no journal, company 2 as it was.
    void expectRestored() {
        EXPECT_EQ(folderTree(companyFolder(1) / Closing), fromCopy[0]);
        EXPECT_EQ(folderTree(companyFolder(1) / Opening), fromCopy[1]);
        const auto replaced = entriesStarting("Sostituita_" + Closing + "_0503" + Opening + "_");
        const auto undone = entriesStarting("Annullata_" + Opening + "_0503" + Opening + "_");
        ASSERT_EQ(replaced.size(), 1u);
        ASSERT_EQ(undone.size(), 1u);
        EXPECT_EQ(folderTree(replaced[0]), current[0]);
        EXPECT_EQ(folderTree(undone[0]), current[1]);
        EXPECT_TRUE(entriesStarting(".riapri").empty());
        EXPECT_EQ(std::distance(stdfs::directory_iterator(companyFolder(1)), stdfs::directory_iterator()), 4)
            << "the two years and the two set aside, nothing else";
        EXPECT_EQ(folderTree(companyFolder(2)), company2);
    }

    std::vector<Tree> fromCopy;
    std::vector<Tree> current;
    Tree company2;
};

TEST_F(CompanyRestore, BringsBackTheCompanysYearsAndSetsThePresentOnesAside) {
    prepare();
    const Finished restore = command("--restore " + copyName() + " --company 1 --yes");
    ASSERT_EQ(restore.status, 0) << restore.out;
    expectRestored();
    // A new safety copy of the data folder holds the years as they were before the restore.
    EXPECT_EQ(folderTree(made.root / ("Copia_dati_0503" + Opening + "_3") / "esercizi" / "Azienda_1" / Closing),
              current[0]);
    EXPECT_NE(restore.out.find("summary: set aside "), std::string::npos) << restore.out;
    EXPECT_NE(
        restore.out.find("summary: report C:\\Program Files (x86)\\Terval\\Struvia\\dati\\tmp\\riepilogo_Ripristino_" +
                         Opening + "_0503" + Opening + "_"),
        std::string::npos)
        << restore.out;
    // Its page is the restore's own, not a run's.
    const std::vector<std::string> lines = summaryLines(restore.out);
    ASSERT_FALSE(lines.empty());
    const std::string page = fileBytes(namedPath(lines.back(), "summary: report ").host);
    const std::string title = "Riepilogo del ripristino di un'azienda dalla copia di sicurezza, esercizio " + Opening;
    EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("dopo il ripristino dell'azienda"), std::string::npos) << page;
    EXPECT_EQ(page.find("riapertura"), std::string::npos) << page;
}

// A company folder gone from the data folder comes back with the copy's years, with nothing to
// set aside, and the next run finds the company opened.
TEST_F(CompanyRestore, BringsBackACompanyWhoseFolderIsGone) {
    prepare();
    stdfs::remove_all(companyFolder(1));
    const Finished restore = command("--restore " + copyName() + " --company 1 --yes");
    ASSERT_EQ(restore.status, 0) << restore.out;
    EXPECT_EQ(folderTree(companyFolder(1) / Closing), fromCopy[0]);
    EXPECT_EQ(folderTree(companyFolder(1) / Opening), fromCopy[1]);
    EXPECT_EQ(std::distance(stdfs::directory_iterator(companyFolder(1)), stdfs::directory_iterator()), 2)
        << "the closing and opening years, nothing else";
    EXPECT_EQ(restore.out.find("summary: set aside "), std::string::npos) << restore.out;
    EXPECT_EQ(folderTree(companyFolder(2)), company2);
    const Finished run = command("--unattended");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(folderTree(companyFolder(1) / Opening), fromCopy[1]);
}

TEST_F(CompanyRestore, NeedsAConfirmationWithoutATerminal) {
    prepare();
    const Finished restore = command("--restore " + copyName() + " --company 1");
    EXPECT_EQ(restore.status, 2) << restore.out;
    EXPECT_EQ(folderTree(companyFolder(1) / Closing), current[0]);
    EXPECT_EQ(folderTree(companyFolder(1) / Opening), current[1]);
    EXPECT_FALSE(stdfs::exists(made.root / ("Copia_dati_0503" + Opening + "_3")));
}

struct StopCase {
    const char* name;
    const char* point;
    int after;  // -1: the first file staged, once the safety copy has copied every file
    // The kill came once the journal was written: the next start finishes the restore, with no
    // need to ask for it again.
    bool journalled;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class KilledCompanyRestore : public CompanyRestore, public testing::WithParamInterface<StopCase> {};

TEST_P(KilledCompanyRestore, EndsAsAnUninterruptedOne) {
    const StopCase& c = GetParam();
    prepare();
    int after = c.after;
    if (after < 0) {
        after = 0;
        for (const auto& entry : stdfs::recursive_directory_iterator(made.dataFolder)) after += entry.is_regular_file();
    }
    const Finished killed =
        command("--restore " + copyName() + " --company 1 --yes",
                {{"RIAPRI_TEST_STOP_AT", c.point}, {"RIAPRI_TEST_STOP_AFTER", std::to_string(after)}});
    ASSERT_EQ(killed.status, 128 + 9) << killed.out;
    if (c.after < 0) {
        ASSERT_FALSE(entriesStarting(".riapri-copy-").empty()) << "killed before the staging";
    }

    // Both previews change nothing, and say which company's restore awaits its completion.
    const Tree left = folderTree(companyFolder(1));
    for (const char* preview : {"--preview", "--preview --recarry"}) {
        const Finished foreseen = command(preview);
        const bool told = foreseen.out.find("Azienda 1") != std::string::npos &&
                          foreseen.out.find("un ripristino dell'azienda si è interrotto a metà") != std::string::npos;
        EXPECT_EQ(told, c.journalled) << preview << "\n" << foreseen.out;
        if (c.journalled) {
            EXPECT_EQ(foreseen.status, 1) << preview << "\n" << foreseen.out;
        }
    }
    EXPECT_EQ(folderTree(companyFolder(1)), left);

    // Any start of a restore recovers what was left, listing included.
    const Finished listing = command("--restore");
    ASSERT_EQ(listing.status, 0) << listing.out;
    if (c.journalled) {
        EXPECT_NE(listing.out.find("An interrupted restore of company 1 was completed."), std::string::npos)
            << listing.out;
    } else {
        EXPECT_EQ(folderTree(companyFolder(1) / Closing), current[0]);
        EXPECT_EQ(folderTree(companyFolder(1) / Opening), current[1]);
        EXPECT_TRUE(entriesStarting(".riapri").empty());
        const Finished again = command("--restore " + copyName() + " --company 1 --yes");
        ASSERT_EQ(again.status, 0) << again.out;
    }
    expectRestored();
}

INSTANTIATE_TEST_SUITE_P(Points, KilledCompanyRestore,
                         testing::Values(StopCase{"WhileStaging", "file-copy-written", -1, false},
                                         StopCase{"Staged", "company-staged@1", 0, false},
                                         StopCase{"JournalWritten", "company-swap-journal-written@1", 0, true},
                                         StopCase{"OpeningYearSetAside", "company-year-renamed@1", 0, true},
                                         StopCase{"BothYearsSetAside", "company-year-renamed@1", 1, true},
                                         StopCase{"ClosingYearInPlace", "company-year-renamed@1", 2, true},
                                         StopCase{"AllRenamed", "company-year-renamed@1", 3, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A run after a restore killed among its renames finishes it first, then passes the company over.
TEST_F(CompanyRestore, ARunFinishesAKilledRestoreFirst) {
    prepare();
    const Finished killed =
        command("--restore " + copyName() + " --company 1 --yes",
                {{"RIAPRI_TEST_STOP_AT", "company-year-renamed@1"}, {"RIAPRI_TEST_STOP_AFTER", "1"}});
    ASSERT_EQ(killed.status, 128 + 9) << killed.out;
    const Finished run = command("--unattended");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("summary: companies opened 0, passed over 2, failed 0"), std::string::npos) << run.out;
    expectRestored();
}

// A journal the program did not write (renames out of the company folder, or onto names no swap
// gives) moves nothing: the next start passes its lines over and clears it.
TEST_F(CompanyRestore, AJournalNotOfItsMakingMovesNothing) {
    prepare();
    const stdfs::path journal = companyFolder(1) / ".riapri-ripristino.giornale";
    {
        std::ofstream planted(journal);
        planted << Closing << "/../../Fuori\n"
                << Opening << "/Altro_" << Opening << "\n"
                << ".riapri-copy-ripristino_" << Closing << "/" << Opening << "\n"
                << "esercizi/" << Closing << "\n";
    }
    const Finished run = command("--unattended");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(folderTree(companyFolder(1) / Closing), current[0]);
    EXPECT_EQ(folderTree(companyFolder(1) / Opening), current[1]);
    EXPECT_FALSE(stdfs::exists(made.dataFolder / "Fuori"));
    EXPECT_FALSE(stdfs::exists(companyFolder(1) / ("Altro_" + Opening)));
    EXPECT_FALSE(stdfs::exists(journal));
}

}  // namespace
}  // namespace riapri::test

#endif
