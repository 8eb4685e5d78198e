#pragma once

#include <ctime>

#include "riapri/years.h"
#include "run/fiscal_years.h"

namespace riapri::test {

// The years a run of this build takes when no setting names one: those the tests' contexts are
// given, and those the program started by a test takes.
inline const FiscalYears TestYears = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return FiscalYears{defaultClosingYear(BuiltClosingYear, local.tm_year + 1900)};
}();

}  // namespace riapri::test
