// What the preview says of each company is what a run then does with it: the preview and the run
// on the same small installations, one case per company, every case a way the stock step, the
// purge or the opening movements can stop (or once stopped) on a company.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/driver/installation_place.h"
#include "app/driver/preview_opening.h"
#include "app/driver/run_driver.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

using Action = CompanyPreview::Action;

// One company's setup and the outcome the run must reach for it.
struct VerdictCase {
    const char* name;
    std::vector<std::string> setUp;  // statements on the company's closing-year archive, each on its own
    // Whether the run leaves the new year with the opening mark.
    bool opens;
    bool notADatabase = false;  // the closing-year archive's file replaced by other bytes
};

// The generated table refuses a null code; imports make tables without that rule.
const std::string NullableCodes =
    "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'CodArt TEXT COLLATE NOCASE NOT NULL', "
    "'CodArt TEXT COLLATE NOCASE') WHERE name = 'ANAG_ART'; PRAGMA writable_schema = OFF";

// The cases are built once and kept in a fixed order, because installations take them by index in
// groups of CompaniesPerInstallation.
const std::vector<VerdictCase>& verdictCases() {
    static const std::vector<VerdictCase> cases = {
        {"as generated", {}, true},
        {"an article code with blanks at either end",
         {"INSERT INTO ANAG_ART (CodArt, Giacenza1) VALUES (' K011 ', 1);"
          "INSERT INTO MOV_MAG (CodArt, Dep, Qta) VALUES ('K011', '01', 3), (' k011 ', '02', 4)"},
         true},
        {"two codes the same but for letter case, with movements",
         {"DROP INDEX ANAG_ART_CodArt; INSERT INTO ANAG_ART (CodArt) VALUES ('DUP01'), ('dup01');"
          "INSERT INTO MOV_MAG (CodArt, Dep, Qta) VALUES ('Dup01', '02', 1)"},
         false},
        {"the same code twice, with movements",
         {"DROP INDEX ANAG_ART_CodArt; INSERT INTO ANAG_ART (CodArt) VALUES ('DUP02'), ('DUP02');"
          "INSERT INTO MOV_MAG (CodArt, Dep, Qta) VALUES ('DUP02', '05', 1)"},
         false},
        {"the same code twice, no movement under it",
         {"DROP INDEX ANAG_ART_CodArt; INSERT INTO ANAG_ART (CodArt, Giacenza1) VALUES ('DUP03', 5), ('dup03 ', 6)"},
         true},
        {"an article without a code",
         {NullableCodes, "INSERT INTO ANAG_ART (CodArt, Giacenza1) VALUES (NULL, 7)"},
         true},
        {"movements that add up to no finite quantity",
         {"INSERT INTO MOV_MAG (CodArt, Dep, Qta) SELECT max(CodArt), '03', 1.5e308 FROM ANAG_ART "
          "UNION ALL SELECT max(CodArt), '03', 1.5e308 FROM ANAG_ART"},
         false},
        {"no company row", {"DELETE FROM AZIENDE"}, false},
        {"a closing-year archive that is no database", {}, false, true},
        {"no article table", {"DROP TABLE ANAG_ART"}, false},
        {"no movement table", {"DROP TABLE MOV_MAG"}, false},
        {"no article description", {"ALTER TABLE ANAG_ART DROP COLUMN DescrArt"}, false},
        {"an empty article table", {"DELETE FROM ANAG_ART"}, true},
        {"an empty article table and no movement quantities",
         {"DELETE FROM ANAG_ART; ALTER TABLE MOV_MAG DROP COLUMN Qta"},
         true},
        {"an empty article table and no movement table", {"DELETE FROM ANAG_ART; DROP TABLE MOV_MAG"}, false},
        {"no reasons table", {"DROP TABLE CAUSALI"}, false},
        {"reasons without their activation", {"ALTER TABLE CAUSALI DROP COLUMN Attivazione_causale"}, false},
        {"due dates without their date", {"ALTER TABLE SCADENZIARIO DROP COLUMN scadenza"}, false},
        {"no due-date table", {"DROP TABLE SCADENZIARIO"}, true},
        {"no counters table", {"DROP TABLE CONTATORI"}, false},
        {"a counters table without rows", {"DELETE FROM CONTATORI"}, false},
        {"a counter missing", {"ALTER TABLE CONTATORI DROP COLUMN Progr_Bolla"}, false},
        {"no article cost", {"ALTER TABLE ANAG_ART DROP COLUMN CostoMedio"}, false},
        {"no movement type", {"DROP INDEX MOV_MAG_TipoMov; ALTER TABLE MOV_MAG DROP COLUMN TipoMov"}, false},
        {"no movement document number", {"ALTER TABLE MOV_MAG DROP COLUMN NumDoc"}, false},
        {"no movement document number, nothing to carry",
         {"ALTER TABLE MOV_MAG DROP COLUMN NumDoc; UPDATE MOV_MAG SET Qta = 0 WHERE Dep IN ('01', '02')"},
         true},
    };
    return cases;
}

// With the 26 cases listed, the cases fill three installations of 10, 10 and 6 companies.
constexpr std::size_t CompaniesPerInstallation = 10;

// Whether an opening-year archive holds the mark of a completed opening; a file that is no
// database holds none.
bool markedOpened(const std::filesystem::path& archive) {
    // queryNumber throws on a file that is no database, and that counts as unopened here rather
    // than as a test error.
    try {
        return std::filesystem::exists(archive) &&
               queryNumber(archive, "SELECT count(*) FROM sqlite_master WHERE name = 'RIAPRI_APERTURA'") == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// The parameter is the installation's index, which picks its slice of the cases.
class PreviewVerdict : public RunFixture, public testing::WithParamInterface<std::size_t> {
protected:
    // Picks the cases [first, last): index 2 gives first 20 and last min(26, 30) = 26, so 6 cases.
    std::vector<VerdictCase> casesHere() const {
        const auto& all = verdictCases();
        const std::size_t first = GetParam() * CompaniesPerInstallation;
        const std::size_t last = std::min(all.size(), first + CompaniesPerInstallation);
        return {all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last)};
    }
};

TEST_P(PreviewVerdict, IsTheRunsOutcomeForEveryCompany) {
    const std::vector<VerdictCase> cases = casesHere();
    ASSERT_FALSE(cases.empty());
    std::vector<int> companies;
    // Companies are numbered 1 to n, so case i belongs to company i + 1.
    for (std::size_t i = 0; i < cases.size(); ++i) companies.push_back(static_cast<int>(i) + 1);
    install(companies, 10, 20);
    // Every archive is altered before the preview, so the preview and the run see the same files.
    // The case that is no database is overwritten after its (empty) statements.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (const std::string& statement : cases[i].setUp) execute(closingArchive(companies[i]), statement);
        if (cases[i].notADatabase) {
            std::ofstream(closingArchive(companies[i]), std::ios::binary | std::ios::trunc) << "not a database";
        }
    }

    const std::vector<CompanyPreview> previewed = previewCompanies(locateInstallation(RunOptions{}), test::TestYears);
    ASSERT_EQ(previewed.size(), cases.size());
    const RunOutcome outcome = runReopening(ctx, chosen);

    bool allOpen = true;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int n = companies[i];
        // What the run did is judged only by the opening mark it leaves, not by its messages.
        const bool opened = markedOpened(openingArchive(n));
        EXPECT_EQ(previewed[i].number, n);
        EXPECT_EQ(opened, cases[i].opens);
        // The preview must say "open" exactly when the run opened the company.
        EXPECT_EQ(previewed[i].action == Action::Open, opened) << previewed[i].why;
        // A company foreseen to fail is told why.
        EXPECT_EQ(previewed[i].action == Action::Fail, !previewed[i].why.empty()) << previewed[i].why;
        allOpen = allOpen && cases[i].opens;
    }
    // The run ends Completed only if every company in this installation opened.
    EXPECT_EQ(outcome, allOpen ? RunOutcome::Completed : RunOutcome::CompletedWithErrors);
}

// Rounds the installation count up: (26 + 9) / 10 = 3, so the last, shorter slice still gets its
// own run.
INSTANTIATE_TEST_SUITE_P(Installations, PreviewVerdict,
                         testing::Range<std::size_t>(0, (verdictCases().size() + CompaniesPerInstallation - 1) /
                                                            CompaniesPerInstallation));

}  // namespace
}  // namespace riapri::test
