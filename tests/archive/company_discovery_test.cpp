#include "archive/company_discovery.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace riapri::test {
namespace {

// Exactly the companies of the set, in number order, each to open with its closing-year archive
// spelled out here on its own.
void expectCompanies(const archive::Companies& found, const std::set<int>& companies) {
    std::vector<std::string> expected;
    for (const int n : companies) {
        expected.push_back(std::to_string(n) + " " + Root + "dati\\esercizi\\Azienda_" + std::to_string(n) + "\\" +
                           std::to_string(test::TestYears.closing) + "\\dati.mdb");
    }
    std::vector<std::string> actual;
    for (const archive::Company& company : found.list) {
        EXPECT_EQ(company.state, archive::CompanyState::ToOpen) << company.number;
        actual.push_back(std::to_string(company.number) + " " + company.closingArchive);
    }
    EXPECT_EQ(actual, expected);
}

using CompanyDiscovery = ArchiveTest;

struct DiscoveryCase {
    const char* name;
    std::vector<int> installed;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.name; }

class CompanySets : public CompanyDiscovery, public testing::WithParamInterface<DiscoveryCase> {};

TEST_P(CompanySets, ListsExactlyTheCompaniesWithAClosingYearArchive) {
    const std::vector<int>& installed = GetParam().installed;
    // An installation holds at least one company: the case without any takes company 1 away.
    install(installed.empty() ? std::vector<int>{1} : installed);
    if (installed.empty()) stdfs::remove_all(companyFolder(1));

    // Without any company the operator is told which archives were looked for.
    const archive::Companies found = discoverCompanies(ctx);
    EXPECT_EQ(found.failures.empty(), !installed.empty());

    const std::set<int> companies(installed.begin(), installed.end());
    expectCompanies(found, companies);
    // The count is told: no progress text, no pointer, no yield, and a message only when no
    // company was found.
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.front(), "notify: companies-found " + std::to_string(companies.size()));
    EXPECT_EQ(ui.calls.size(), installed.empty() ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Installations, CompanySets,
                         testing::Values(DiscoveryCase{"TwoAndSeven", {2, 7}}, DiscoveryCase{"Ten", {10}},
                                         DiscoveryCase{"All", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                         DiscoveryCase{"None", {}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CompanyDiscovery, AFolderNamedLikeTheArchiveIsNoCompany) {
    install({2});
    stdfs::create_directories(yearFolder(4, test::TestYears.closing) / "dati.mdb");

    const archive::Companies found = discoverCompanies(ctx);

    EXPECT_TRUE(found.failures.empty());
    expectCompanies(found, {2});
}

TEST_F(CompanyDiscovery, OtherYearsOfACompanyDoNotCount) {
    install({2});
    for (const int year : {test::TestYears.closing - 1, test::TestYears.opening()}) {
        stdfs::create_directories(yearFolder(5, year));
        stdfs::copy_file(yearFolder(2, test::TestYears.closing) / "dati.mdb", yearFolder(5, year) / "dati.mdb");
    }
    // The closing-year folder is there, without its archive.
    stdfs::create_directories(yearFolder(5, test::TestYears.closing));
    stdfs::copy_file(yearFolder(2, test::TestYears.closing) / "stampe.cfg",
                     yearFolder(5, test::TestYears.closing) / "stampe.cfg");

    const archive::Companies found = discoverCompanies(ctx);

    EXPECT_TRUE(found.failures.empty());
    expectCompanies(found, {2});
}

TEST_F(CompanyDiscovery, ASecondRunFindsTheArchivesAsTheyAreThen) {
    install({1, 3, 8});
    expectCompanies(discoverCompanies(ctx), {1, 3, 8});

    stdfs::remove(yearFolder(3, test::TestYears.closing) / "dati.mdb");
    expectCompanies(discoverCompanies(ctx), {1, 8});
    EXPECT_EQ(eventName(ui.notified.back()), "companies-found 2");
}

}  // namespace
}  // namespace riapri::test
