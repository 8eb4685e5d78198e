// The report's company sections, read on their own thread while the run goes on: each section is
// its own company's, and they come back in the order the run finished the companies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/company_section.h"
#include "run/layout.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

// The name as a page shows it: the generated names hold "&".
std::string onPage(const std::string& text) {
    std::string shown;
    for (const char c : text) shown += c == '&' ? std::string("&amp;") : std::string(1, c);
    return shown;
}

class CompanySections : public RunFixture {
protected:
    std::string companyName(int n) const {
        return queryText(closingArchive(n), "SELECT Ragione_Sociale1 FROM AZIENDE WHERE ID_Azienda = '" +
                                                layout::companyFolderName(n) + "'");
    }
};

TEST_F(CompanySections, EachSectionIsItsCompanysInTheOrderAdded) {
    install({1, 2, 3});
    std::filesystem::remove(closingArchive(2));
    const std::vector<int> finished{3, 1, 2};
    report::ReportSections sections;
    for (const int n : finished) {
        sections.add(options.installationRoot, test::TestYears,
                     report::CompanyOutcome(n, report::CompanyOutcome::Kind::Failed, "CONTROLLO",
                                            "Errore " + std::to_string(n)));
    }
    const std::vector<report::CompanySection> read = sections.take();
    ASSERT_EQ(read.size(), finished.size());
    for (std::size_t i = 0; i < finished.size(); ++i) {
        const int n = finished[i];
        const std::string& html = read[i].html;
        EXPECT_EQ(html.find("<h2>Azienda " + std::to_string(n)), html.find("<h2>")) << html;
        EXPECT_NE(html.find("Errore " + std::to_string(n)), std::string::npos) << html;
        if (n == 2) {
            // Its closing-year archive is gone: the section says so in its place.
            EXPECT_NE(html.find("(non leggibile)"), std::string::npos) << html;
        } else {
            const std::string name = companyName(n);
            ASSERT_FALSE(name.empty());
            EXPECT_NE(html.find(onPage(name)), std::string::npos) << html;
        }
    }
    EXPECT_TRUE(sections.take().empty());
}

}  // namespace
}  // namespace riapri::test
