#pragma once

#include <string>
#include <vector>

#include "platform/fs/file_system.h"

namespace riapri {

// How the run copies archives, from the settings: RIAPRI_BUSY_SECONDS, the longest wait for a
// user's lock on an archive (whole seconds, 0 to 3600), and RIAPRI_PLAIN_COPY=1, the plain
// locked copy only (no page-level copy, no direct writes). docs/settings.md describes both.
fs::CopyRules copyRules();

// Hands the wait to the platform's own reads, turns the direct writes off for the whole process
// under RIAPRI_PLAIN_COPY=1, and adds to `problems` what of those settings is malformed.
void applyCopySettings(std::vector<std::string>& problems);

}  // namespace riapri
