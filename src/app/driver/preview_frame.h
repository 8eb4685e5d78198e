#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/driver/installation_place.h"
#include "run/fiscal_years.h"

namespace riapri {

class Clock;
struct RunOptions;

// The verdicts of the previews, which are the console's exit statuses.
enum PreviewStatus : int {
    PreviewWouldSucceed = 0,
    PreviewWouldFail = 1,
    PreviewCannotStart = 2,
    PreviewWouldSucceedWithWarnings = 3
};

// What every preview finds before its companies: the installation, or why it was not found; the
// note it adds for the operator and its verdict.
struct PreviewFrame {
    FiscalYears years;
    std::optional<InstallationPlace> place;
    std::string notFound;  // no place: why, as installationNotFound tells it
    std::string note;
    int status = PreviewWouldSucceed;
};

// The installation a preview reads. From here on every database is opened read-only: nothing of
// the installation may change, not even a journal rolled back or a log mode switched.
PreviewFrame previewFrame(const RunOptions& options, const FiscalYears& years);

// Why a preview cannot foresee a company whose restore was interrupted among its renames (its
// years may stand under temporary names until the next operation completes it), or nothing when
// none was: `operation` names what cannot be foreseen ("della riapertura").
std::optional<std::string> interruptedRestore(const InstallationPlace& place, int company, std::string_view operation);

// Outside the opening year the operation cannot be run today: says so in the note ("Oggi
// <operation> non si può eseguire...") and makes the verdict PreviewCannotStart.
void noteOutsideOpeningYear(const Clock& clock, std::string_view operation, PreviewFrame& frame);

}  // namespace riapri
