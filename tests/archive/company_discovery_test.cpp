#include "archive/company_discovery.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace riapri::test {
namespace {

// Slot by slot: the entry expected for every company of the set, empty elsewhere.
void expectCompanies(const RunContext& ctx, const std::set<int>& companies) {
    for (int n = 1; n <= 10; ++n) {
        const std::string expected = companies.contains(n) ? entryOf(n, "ATTIVA") : "";
        EXPECT_EQ(ctx.companyEntries[n], expected) << "slot " << n;
    }
    EXPECT_EQ(ctx.companiesFound, static_cast<int>(companies.size()));
}

using CompanyDiscovery = ArchiveTest;

struct DiscoveryCase {
    const char* name;
    std::vector<int> installed;
};

class CompanySets : public CompanyDiscovery, public testing::WithParamInterface<DiscoveryCase> {};

TEST_P(CompanySets, ListsExactlyTheCompaniesWithAClosingYearArchive) {
    const std::vector<int>& installed = GetParam().installed;
    // An installation holds at least one company: the case without any takes company 1 away.
    install(installed.empty() ? std::vector<int>{1} : installed);
    if (installed.empty()) stdfs::remove_all(companyFolder(1));

    // Without any company the operator is told which archives were looked for.
    EXPECT_EQ(discoverCompanies(ctx), !installed.empty());

    const std::set<int> companies(installed.begin(), installed.end());
    expectCompanies(ctx, companies);
    // The count label changes: no progress text, no pointer, no yield, and a message only when
    // no company was found.
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.front(), "text: lblNumAzienda " + std::to_string(companies.size()));
    EXPECT_EQ(ui.calls.size(), installed.empty() ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Installations, CompanySets,
                         testing::Values(DiscoveryCase{"TwoAndSeven", {2, 7}}, DiscoveryCase{"Ten", {10}},
                                         DiscoveryCase{"All", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                         DiscoveryCase{"None", {}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CompanyDiscovery, AFolderNamedLikeTheArchiveIsNoCompany) {
    install({2});
    stdfs::create_directories(yearFolder(4, ClosingYear) / "dati.mdb");

    EXPECT_TRUE(discoverCompanies(ctx));

    expectCompanies(ctx, {2});
    EXPECT_EQ(ui.text(Control::lblNumAzienda), "1");
}

TEST_F(CompanyDiscovery, OtherYearsOfACompanyDoNotCount) {
    install({2});
    for (const int year : {ClosingYear - 1, OpeningYear}) {
        stdfs::create_directories(yearFolder(5, year));
        stdfs::copy_file(yearFolder(2, ClosingYear) / "dati.mdb", yearFolder(5, year) / "dati.mdb");
    }
    // The closing-year folder is there, without its archive.
    stdfs::create_directories(yearFolder(5, ClosingYear));
    stdfs::copy_file(yearFolder(2, ClosingYear) / "stampe.cfg", yearFolder(5, ClosingYear) / "stampe.cfg");

    EXPECT_TRUE(discoverCompanies(ctx));

    expectCompanies(ctx, {2});
}

TEST_F(CompanyDiscovery, ASecondRunStartsAfresh) {
    install({1, 3, 8});
    ctx.companyEntries[5] = "left over*ATTIVA";

    ASSERT_TRUE(discoverCompanies(ctx));
    expectCompanies(ctx, {1, 3, 8});
    EXPECT_EQ(ui.text(Control::lblNumAzienda), "3");

    stdfs::remove(yearFolder(3, ClosingYear) / "dati.mdb");
    ASSERT_TRUE(discoverCompanies(ctx));

    expectCompanies(ctx, {1, 8});
    EXPECT_EQ(ui.text(Control::lblNumAzienda), "2");
}

}  // namespace
}  // namespace riapri::test
