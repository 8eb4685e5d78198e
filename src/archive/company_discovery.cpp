#include "archive/company_discovery.h"

#include <string>

#include "archive/company_entry.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

bool discoverCompanies(RunContext& ctx) {
    try {
        // Each run lists the companies afresh: an entry left by an earlier run could name an
        // archive that has gone since.
        ctx.companyEntries.fill(std::string());
        ctx.companiesFound = 0;
        for (int n = 1; n <= ctx.companyEntries.size(); ++n) {
            const std::string archive = layout::closingArchivePath(ctx.rootPath, n);
            if (!fs::fileExists(archive)) continue;
            ctx.companyEntries[n] = archive::companyEntry(archive, archive::ActiveState);
            ++ctx.companiesFound;
        }
        ctx.ui.setText(Control::lblNumAzienda, std::to_string(ctx.companiesFound));
        // An installation where no company has the closing year's archive is most often one run
        // with the wrong year: the operator is told which year was looked for and how to choose.
        if (ctx.companiesFound == 0) throw Error(errc::FileNotFound, noClosingArchive(ctx.rootPath));
        return true;
    } catch (const std::exception& failure) {
        reportError(ctx, "CONTROLLO_AZIENDE", failure);
        return false;
    }
}

}  // namespace riapri
