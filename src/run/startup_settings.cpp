/*
 * Gathers every start-up problem into one list: the settings files' own problems first, then those
 * of the path and copy settings, then an unusable database password.
 */
#include "run/startup_settings.h"

#include "platform/db/connection_string.h"
#include "run/copy_settings.h"
#include "run/path_settings.h"
#include "run/settings.h"
#include "run/translation.h"

namespace riapri {

std::vector<std::string> applyInstalledSettings() {
    // A copy, so appending never changes the installed settings' list.
    std::vector<std::string> problems = installedSettings().problems();
    applyPathSettings(problems);
    applyCopySettings(problems);
    if (!db::connectionCanCarry(databasePassword())) {
        problems.push_back(
            translated("RIAPRI_DB_PASSWORD holds a control character (a line break, a tab, ...), which no connection "
                       "string can carry: the database could never be opened with it"));
    }
    return problems;
}

}  // namespace riapri
