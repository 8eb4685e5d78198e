/*
 * Builds the common frame of a preview. Every database is switched to read-only first, then the
 * installation is located; a failure to locate it becomes notFound text with status
 * PreviewCannotStart instead of being thrown. interruptedRestore and noteOutsideOpeningYear give
 * reasons why the previewed outcome cannot be trusted or carried out.
 */
#include "app/driver/preview_frame.h"

#include "archive/year_folder_swap.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "run/run_options.h"
#include "run/window_load.h"

namespace riapri {

PreviewFrame previewFrame(const RunOptions& options, const FiscalYears& years) {
    // This must come before locateInstallation, so that the system database is opened read-only
    // too.
    db::openEveryDatabaseReadOnly();
    PreviewFrame frame;
    frame.years = years;
    try {
        frame.place = locateInstallation(options);
    } catch (const Error& failure) {
        frame.notFound = installationNotFound(failure);
        // frame.place is left default-built when the installation is not found.
        frame.status = PreviewCannotStart;
    }
    return frame;
}

std::optional<std::string> interruptedRestore(const InstallationPlace& place, int company, std::string_view operation) {
    // Nothing is returned when no year-folder swap of this company was left half done.
    if (!archive::yearFolderSwapInterrupted(place.root, company)) return std::nullopt;
    return "un ripristino dell'azienda si è interrotto a metà e la prossima operazione lo completerà prima di "
           "leggerla: l'esito " +
           std::string(operation) +
           " non si può prevedere; eseguire riapri --restore (che completa il ripristino e non cambia altro), "
           "poi ripetere l'anteprima";
}

void noteOutsideOpeningYear(const Clock& clock, std::string_view operation, PreviewFrame& frame) {
    if (withinOpeningYear(clock.now(), frame.years)) return;
    // Notes are joined by newlines, so several reasons stack in one note.
    if (!frame.note.empty()) frame.note += "\n";
    frame.note += "Oggi " + std::string(operation) +
                  " non si può eseguire: è possibile solo dal 1 gennaio al 31 dicembre " +
                  std::to_string(frame.years.opening()) +
                  ". L'esercizio da chiudere è dato dall'impostazione RIAPRI_CLOSING_YEAR (ora " +
                  std::to_string(frame.years.closing) + "), la data di oggi da RIAPRI_TODAY se impostata.";
    // The status becomes PreviewCannotStart whatever it was before.
    frame.status = PreviewCannotStart;
}

}  // namespace riapri
