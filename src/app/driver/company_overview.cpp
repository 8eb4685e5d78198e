/*
 * Reads, without changing anything, which companies an installation holds and how each is named
 * for the operator. companyName opens a company's archive read-only and turns any failure into an
 * empty name. shownCompany and companyOverview both rely on that empty name to fall back to the
 * bare "N. n" label. The overview's opening states come from archive::openingState.
 */
#include "app/driver/company_overview.h"

#include <algorithm>
#include <exception>

#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "report/archive_reader.h"
#include "run/layout.h"

namespace riapri {

namespace {

// The name the run would show for the company, or nothing where it cannot be read.
std::string companyName(std::string_view rootPath, int n, int year) {
    // Any exception while resolving or reading leaves the name empty rather than failing the
    // caller.
    try {
        const auto host = fs::resolve(layout::companyArchivePath(rootPath, n, year));
        if (!host) return {};
        report::ArchiveReader archive(*host);
        return archive.companyName(n).name;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::string CompanyOverview::shown() const {
    const std::string label = "N. " + std::to_string(number);
    // For example, number 3 with no name gives "N. 3".
    return name.empty() ? label : label + " - " + name;
}

std::string shownCompany(std::string_view rootPath, int n, const FiscalYears& years) {
    CompanyOverview company;
    company.number = n;
    company.name = companyName(rootPath, n, years.closing);
    // Falls back to the opening year only when the closing year gave no name.
    if (company.name.empty()) company.name = companyName(rootPath, n, years.opening());
    return company.shown();
}

std::vector<CompanyOverview> companyOverview(std::string_view rootPath, std::string_view workgroupPath,
                                             const FiscalYears& years) {
    std::vector<CompanyOverview> companies;
    // Only company numbers 1 to 10 are looked for, so the result is in ascending number.
    for (int n = 1; n <= 10; ++n) {
        const bool closing = fs::fileExists(layout::companyArchivePath(rootPath, n, years.closing));
        const bool opening = fs::fileExists(layout::companyArchivePath(rootPath, n, years.opening()));
        if (!closing && !opening) continue;
        CompanyOverview company;
        company.number = n;
        // Here the name comes from the opening year only when no closing-year archive exists. An
        // unreadable closing archive leaves it empty.
        company.name = companyName(rootPath, n, closing ? years.closing : years.opening());
        company.opening = archive::openingState(rootPath, workgroupPath, n, years).state;
        companies.push_back(std::move(company));
    }
    return companies;
}

bool someOpenedByTheProgram(const std::vector<CompanyOverview>& companies) {
    return std::any_of(companies.begin(), companies.end(),
                       [](const CompanyOverview& company) { return company.opening == archive::OpeningState::Opened; });
}

}  // namespace riapri
