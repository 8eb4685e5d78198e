#pragma once

#include <optional>

#include "run/installation_lock.h"

namespace riapri {

class RunContext;

// The installation a run works on, held: the system database read, the installation root and
// workgroup file found, the data folder checked, and the lock taken, in that order. Nothing when
// the run must stop (every failure and another run holding the lock already told the operator).
std::optional<InstallationLock> holdInstallation(RunContext& ctx);

// Once the installation is held: the temporary folder, and the log file in it when the log option
// is on. False when it reported a failure.
bool openRunLog(RunContext& ctx);

}  // namespace riapri
