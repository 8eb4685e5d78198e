#include "archive/safety_copy.h"

#include <cstdint>
#include <string>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

namespace {

void checkRoomFor(const std::string& source, const std::string& destination) {
    const std::uint64_t needed = fs::folderCopySize(source);
    const std::uint64_t available = fs::availableBytes(destination);
    if (needed <= available) return;
    throw Error(errc::DiskFull, "Disk full: la copia di sicurezza richiede " + std::to_string(needed) +
                                    " byte, disponibili " + std::to_string(available) + " byte in " + destination);
}

}  // namespace

// A folder (or a link) of the name is an earlier copy, kept as it is; a plain file of that name
// is in the way, and the copy fails on it.
std::string freeSafetyCopyName(std::string_view rootPath, const DateTime& today) {
    const std::string base = layout::safetyCopyFolderName(today);
    std::string name = base;
    for (int number = 2; fs::folderExists(std::string(rootPath) + name); ++number) {
        name = base + "_" + std::to_string(number);
    }
    return name;
}

std::optional<std::string> makeSafetyCopy(RunContext& ctx, const std::string& folderToCopy) {
    ctx.ui.notify({RunEvent::Kind::SafetyCopyStarted});
    try {
        const std::string copyName = freeSafetyCopyName(ctx.rootPath, ctx.clock.now());
        std::string text = "BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO...";
        // A copy of the day already exists: the operator is told where this one goes.
        if (copyName != layout::safetyCopyFolderName(ctx.clock.now())) text += " (" + copyName + ")";
        ctx.setProgressText(text);
        ctx.ui.setPointer(Pointer::Busy);
        // Lets the window show the text and the hourglass before the long copy.
        ctx.ui.yield();
        // Half-written files of an interrupted copy are not data: they would only swell every copy.
        fs::removeCopyLeftovers(folderToCopy);
        const std::string destination = ctx.rootPath + copyName;
        checkRoomFor(folderToCopy, destination);
        // The bytes copied reach the window's bar (and the console) while the window stays alive.
        const fs::CopyProgress progress = [&ctx](std::uint64_t copied, std::uint64_t total) {
            ctx.ui.showProgress(ProgressUnit::Bytes, copied, total);
            ctx.ui.yield();
        };
        // A folder named as a safety copy is always a whole one: the only kind a restore offers.
        withSubject("copy of folder " + folderToCopy + " into " + destination,
                    [&] { fs::copyFolderWhole(folderToCopy, destination, progress, copyRules()); });
        testStopPoint("safety-copy-made");
        ctx.setProgressText("");
        ctx.ui.setPointer(Pointer::Default);
        return destination;
    } catch (const std::exception& failure) {
        // The text and the hourglass stay, so the operator sees which step stopped.
        reportError(ctx, "COPIO_CARTELLA", failure);
        return std::nullopt;
    }
}

}  // namespace riapri
