/*
 * Helpers shared by the previews: finding the installation after switching every database to
 * read-only, and adding the outside-opening-year note while setting the exit status. The first is
 * called before the preview reads anything. The second appends to a note that may already hold
 * text, so several notes stack one per line.
 */
#include "app/console/preview_frame.h"

#include <ostream>

#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "run/fiscal_years.h"
#include "run/run_options.h"
#include "run/window_load.h"

namespace riapri {

std::optional<InstallationPlace> previewedInstallation(const RunOptions& options, std::ostream& err) {
    // The switch comes before the search, so any database opened while locating the installation
    // is already read-only.
    db::openEveryDatabaseReadOnly();
    try {
        return locateInstallation(options);
    } catch (const Error& failure) {
        err << cannotFindInstallation(failure) << "\n";
        return std::nullopt;
    }
}

void noteOutsideOpeningYear(const Clock& clock, const FiscalYears& years, std::string_view operation, std::string& note,
                            int& status) {
    if (withinOpeningYear(clock.now(), years)) return;
    // A newline goes in only between notes, never before the first one.
    if (!note.empty()) note += "\n";
    note += "Oggi " + std::string(operation) + " non si può eseguire: è possibile solo dal 1 gennaio al 31 dicembre " +
            std::to_string(years.opening()) +
            ". L'esercizio da chiudere è dato dall'impostazione RIAPRI_CLOSING_YEAR (ora " +
            std::to_string(years.closing) + "), la data di oggi da RIAPRI_TODAY se impostata.";
    status = PreviewCannotStart;
}

}  // namespace riapri
