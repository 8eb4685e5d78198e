#include "archive/company_discovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

std::string unreadableCompanyFolder(std::string_view rootPath, int n, int closingYear) {
    for (const std::string& folder :
         {layout::companyFolder(rootPath, n), layout::companyYearFolder(rootPath, n, closingYear)}) {
        const auto host = fs::resolve(folder);
        if (host && ::faccessat(AT_FDCWD, host->c_str(), R_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES) {
            return folder;
        }
    }
    return {};
}

archive::Companies discoverCompanies(RunContext& ctx) {
    archive::Companies found;
    try {
        for (int n = 1; n <= 10; ++n) {
            const std::string archive = layout::companyArchivePath(ctx.rootPath, n, ctx.years.closing);
            if (!fs::fileExists(archive)) {
                // That company is reported and left alone; the others are found as always.
                const std::string folder = unreadableCompanyFolder(ctx.rootPath, n, ctx.years.closing);
                if (!folder.empty()) {
                    found.failures.push_back(
                        reportError(ctx, "CONTROLLO_AZIENDE",
                                    Error(errc::PermissionDenied, "Permission denied: folder " + folder +
                                                                      " cannot be read - azienda " + std::to_string(n) +
                                                                      " non elaborata")));
                }
                continue;
            }
            found.list.push_back(archive::Company{n, archive, archive::CompanyState::ToOpen});
        }
        ctx.ui.notify({RunEvent::Kind::CompaniesFound, static_cast<int>(found.list.size())});
        // An installation where no company has the closing year's archive is most often one run
        // with the wrong year: the operator is told which year was looked for and how to choose.
        if (found.list.empty() && found.failures.empty()) {
            throw Error(errc::FileNotFound, noClosingArchive(ctx.rootPath, ctx.years.closing));
        }
    } catch (const std::exception& failure) {
        found.failures.push_back(reportError(ctx, "CONTROLLO_AZIENDE", failure));
    }
    return found;
}

}  // namespace riapri
