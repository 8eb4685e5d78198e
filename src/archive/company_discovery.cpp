#include "archive/company_discovery.h"

#include <string>

#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "archive/company_entry.h"
#include "platform/fs/file_system.h"

namespace riapri {

bool CONTROLLO_AZIENDE(RunContext& ctx) {
    try {
        // Each run lists the companies afresh: an entry left by an earlier run could name an
        // archive that has gone since.
        ctx.Aziende.fill(std::string());
        ctx.NumAziende = 0;
        for (int n = 1; n <= ctx.Aziende.size(); ++n) {
            const std::string archive = layout::closingArchivePath(ctx.PercorsoBase, n);
            if (!fs::fileExists(archive)) continue;
            ctx.Aziende[n] = archive::companyEntry(archive, archive::ActiveState);
            ++ctx.NumAziende;
        }
        ctx.ui.setText(Control::lblNumAzienda, std::to_string(ctx.NumAziende));
        return true;
    } catch (const std::exception& failure) {
        reportError(ctx, "CONTROLLO_AZIENDE", failure);
        return false;
    }
}

}  // namespace riapri
