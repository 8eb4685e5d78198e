#include "archive/safety_copy.h"

#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "platform/db/pending_writes.h"
#include "platform/fs/file_system.h"

namespace riapri {

bool COPIO_CARTELLA_SALVATAGGIO(RunContext& ctx, std::string CartellaDaCopiare) {
    try {
        const fs::FileSystemObject fso;
        const std::string copyName = layout::safetyCopyFolderName(ctx.clock.now());
        ctx.setProgressText("BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO...");
        ctx.ui.setPointer(Pointer::Busy);
        // Lets the window show the text and the hourglass before the long copy.
        ctx.ui.yield();
        // The copy must hold every write made so far, also those gathered by open connections.
        db::commitPendingWrites();
        fso.CopyFolder(CartellaDaCopiare, ctx.PercorsoBase + copyName);
        ctx.setProgressText("");
        ctx.ui.setPointer(Pointer::Default);
        return true;
    } catch (const std::exception& failure) {
        // The text and the hourglass stay, so the operator sees which step stopped.
        reportError(ctx, "COPIO_CARTELLA", failure);
        return false;
    }
}

}  // namespace riapri
