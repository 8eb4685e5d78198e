#include "archive/safety_copy.h"

#include <string>

#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "platform/db/pending_writes.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"

namespace riapri {

namespace {

// The copy of the day never replaces an earlier one: the first free name of "Copia_dati_ddmmyyyy",
// "Copia_dati_ddmmyyyy_2", "_3"... A folder (or a link) of that name is an earlier copy, kept as
// it is; a plain file of that name is in the way, and the copy fails on it.
std::string freeCopyName(const RunContext& ctx, const fs::FileSystemObject& fso) {
    const std::string base = layout::safetyCopyFolderName(ctx.clock.now());
    std::string name = base;
    for (int number = 2; fso.FolderExists(ctx.PercorsoBase + name); ++number) {
        name = base + "_" + std::to_string(number);
    }
    return name;
}

void checkRoomFor(const std::string& source, const std::string& destination) {
    const std::uint64_t needed = fs::folderCopySize(source);
    const std::uint64_t available = fs::availableBytes(destination);
    if (needed <= available) return;
    throw Error(errc::DiskFull, "Disk full: la copia di sicurezza richiede " + std::to_string(needed) +
                                    " byte, disponibili " + std::to_string(available) + " byte in " + destination);
}

}  // namespace

bool COPIO_CARTELLA_SALVATAGGIO(RunContext& ctx, std::string CartellaDaCopiare) {
    try {
        const fs::FileSystemObject fso;
        const std::string copyName = freeCopyName(ctx, fso);
        std::string text = "BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO...";
        // A copy of the day already exists: the operator is told where this one goes.
        if (copyName != layout::safetyCopyFolderName(ctx.clock.now())) text += " (" + copyName + ")";
        ctx.setProgressText(text);
        ctx.ui.setPointer(Pointer::Busy);
        // Lets the window show the text and the hourglass before the long copy.
        ctx.ui.yield();
        // The copy must hold every write made so far, also those gathered by open connections.
        db::commitPendingWrites();
        // Half-written files of an interrupted copy are not data: they would only swell every copy.
        fs::removeCopyLeftovers(CartellaDaCopiare);
        const std::string destination = ctx.PercorsoBase + copyName;
        checkRoomFor(CartellaDaCopiare, destination);
        fso.CopyFolder(CartellaDaCopiare, destination);
        testStopPoint("safety-copy-made");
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
