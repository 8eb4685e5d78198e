#include "archive/company_discovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "archive/company_entry.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

std::string unreadableCompanyFolder(std::string_view rootPath, int n) {
    const std::string archive = layout::closingArchivePath(rootPath, n);
    const std::string folder = archive.substr(0, archive.rfind('\\', archive.rfind('\\') - 1));
    const auto host = fs::resolve(folder);
    const bool unreadable =
        host && ::faccessat(AT_FDCWD, host->c_str(), R_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES;
    return unreadable ? folder : std::string();
}

bool discoverCompanies(RunContext& ctx) {
    bool found = true;
    try {
        // Each run lists the companies afresh: an entry left by an earlier run could name an
        // archive that has gone since.
        ctx.companyEntries.fill(std::string());
        ctx.companiesFound = 0;
        for (int n = 1; n <= ctx.companyEntries.size(); ++n) {
            const std::string archive = layout::closingArchivePath(ctx.rootPath, n);
            if (!fs::fileExists(archive)) {
                // That company is reported and left alone; the others are found as always.
                const std::string folder = unreadableCompanyFolder(ctx.rootPath, n);
                if (!folder.empty()) {
                    reportError(ctx, "CONTROLLO_AZIENDE",
                                Error(errc::PermissionDenied, "Permission denied: folder " + folder +
                                                                  " cannot be read - azienda " + std::to_string(n) +
                                                                  " non elaborata"));
                    found = false;
                }
                continue;
            }
            ctx.companyEntries[n] = archive::companyEntry(archive, archive::ActiveState);
            ++ctx.companiesFound;
        }
        ctx.ui.setText(Control::lblNumAzienda, std::to_string(ctx.companiesFound));
        // An installation where no company has the closing year's archive is most often one run
        // with the wrong year: the operator is told which year was looked for and how to choose.
        if (ctx.companiesFound == 0 && found) throw Error(errc::FileNotFound, noClosingArchive(ctx.rootPath));
        return found;
    } catch (const std::exception& failure) {
        reportError(ctx, "CONTROLLO_AZIENDE", failure);
        return false;
    }
}

}  // namespace riapri
