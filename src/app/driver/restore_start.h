#pragma once

#include <optional>
#include <string>

#include "app/driver/installation_place.h"
#include "run/installation_lock.h"
#include "run/run_options.h"

namespace riapri {

class Operator;

// How a restore, or the listing of what can be restored, ends. The console's exit statuses are
// 0, 1 and 2 in this order.
enum class RestoreResult {
    Done,        // restored, or listed
    Failed,      // failed or declined, with the data folder (or the company) unchanged
    CannotStart  // the installation, the copy or the confirmation is not there
};

// The boxes of the restores bear the suite's title.
inline constexpr const char* RestoreTitle = "Terval";

// The installation as every restore and every listing start on it: a data folder left set aside by
// a restore killed between its two renames is put back first (the system database lies in it);
// then the installation is found as a run finds it, read-only; its lock taken when free; and, when
// it was, what an interrupted restore left is finished or cleared (the data folder's exchange,
// one company's journalled renames, unfinished safety copies). Each step told to the operator as
// an event; a failure in a box, with `stopped` saying how the restore ends.
struct RestoreStart {
    InstallationPlace place;
    std::optional<InstallationLock> lock;  // not held(): a run or another restore is at work
    std::optional<RestoreResult> stopped;

    bool alone() const { return lock && lock->held(); }
};

// `toReplace`: the start of a restore (its failures add "nothing was restored", and a data folder
// that is a link is refused: the exchange would replace the link), not of a listing.
RestoreStart startRestore(const RunOptions& options, bool toReplace, Operator& ui);

// The text of a failure: its description when it is the program's own error.
std::string failureText(const std::exception& failure);

}  // namespace riapri
