#pragma once

#include "platform/clock.h"

namespace riapri {

class Settings;

// The fiscal years of a run: the one being closed and the one being opened, the next.
struct FiscalYears {
    int closing = 0;

    int opening() const { return closing + 1; }
    friend bool operator==(const FiscalYears&, const FiscalYears&) = default;
};

// The years of this run: the setting RIAPRI_CLOSING_YEAR when given, else the build's default
// (with a default that follows the calendar, the year before today's by `clock`). A setting that
// is not a year of four digits raises riapri::Error (InvalidArgument): a run must never quietly
// take another year than the one the operator named.
FiscalYears fiscalYears(const Settings& settings, const Clock& clock);

}  // namespace riapri
