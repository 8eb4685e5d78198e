#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

// Numbers written as text and read back, the way the suite's runtime does it: plain decimal with
// a '.' whatever the locale, at most 15 significant digits.
namespace riapri::db::detail {

// Leading and trailing blanks are allowed; an empty or partly numeric text is not a number.
std::optional<double> parseNumber(std::string_view text);
// Integral values without a decimal part, others with up to 15 significant digits.
std::string formatNumber(double value);
std::string formatInteger(long long value);
// Days since 30 December 1899, the time as the fraction of a day (the OLE date serial).
double dateSerial(const DateTime& value);

}  // namespace riapri::db::detail
