#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/driver/data_restore.h"
#include "app/driver/restore_start.h"

// The steps the restore of the data folder and the restore of one company share.
namespace riapri {

class Operator;

// startRestore for a restore from `request.copy`, then its refusals, in this order: a run or
// another restore holding the installation (Failed), a name that is not a safety copy's beside the
// data folder (CannotStart), no confirmation to be had (CannotStart), a copy that is not whole or
// holds a link leading out of the installation (Failed). Each told in a box.
RestoreStart startRestoreFrom(const RestoreRequest& request, Operator& ui);

// startRestoreFrom, then, when nothing refused it, `restore` on the installation, which stays
// locked until it returns.
RestoreOutcome restoreOnceStarted(const RestoreRequest& request, Operator& ui,
                                  const std::function<RestoreOutcome(const InstallationPlace&)>& restore);

// The operator's confirmation of `question`; a refusal is told ("Nothing was restored.").
bool confirmedRestore(const RestoreRequest& request, const std::string& question, Operator& ui);

// The present data folder copied whole into `safety` beside it, before the restore changes it.
// False when the copy failed (told in a box): nothing was restored.
bool saveDataFolder(const InstallationPlace& place, const std::string& safety, Operator& ui);

// A failure told in the restore's box.
void tellFailure(Operator& ui, const std::string& text);

}  // namespace riapri
