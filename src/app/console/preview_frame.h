#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/console/installation_place.h"

namespace riapri {

class Clock;
struct FiscalYears;
struct RunOptions;

// The exit statuses of the previews.
inline constexpr int PreviewWouldSucceed = 0;
inline constexpr int PreviewWouldFail = 1;
inline constexpr int PreviewCannotStart = 2;
inline constexpr int PreviewWouldSucceedWithWarnings = 3;

// The installation a preview reads. From here on every database is opened read-only: nothing of
// the installation may change, not even a journal rolled back or a log mode switched. Nothing,
// with the reason told on `err`, when the installation cannot be found.
std::optional<InstallationPlace> previewedInstallation(const RunOptions& options, std::ostream& err);

// Outside the opening year the operation cannot be run today: says so in `note` ("Oggi
// <operation> non si può eseguire...") and makes the status PreviewCannotStart.
void noteOutsideOpeningYear(const Clock& clock, const FiscalYears& years, std::string_view operation, std::string& note,
                            int& status);

}  // namespace riapri
