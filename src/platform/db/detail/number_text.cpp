/*
 * Converts numbers to and from decimal text that does not depend on the locale, using from_chars,
 * to_chars and a "%.15G" format, and turns a DateTime into its OLE date serial through a count of
 * days.
 */
#include "platform/db/detail/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text/ascii.h"

namespace riapri::db::detail {

std::optional<double> parseNumber(std::string_view text) {
    text = text::trimBlanks(text, " \t");
    // from_chars accepts "-" but not a leading "+", so the plus is stripped; a lone "+" then
    // becomes empty and is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed ("12abc" stops early), and isfinite refuses the infinity and
    // NaN that from_chars can read.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string formatNumber(double value) {
    if (value == 0) return "0";
    // Below 1e15 an integral double fits a long long exactly and prints with no exponent: 3.0
    // gives "3", while 1e15 goes on to "1E+15".
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15) {
        return formatInteger(static_cast<long long>(value));
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

std::string formatInteger(long long value) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March so the leap day falls last; daysFromCivil(1970, 1, 1) is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

double dateSerial(const DateTime& value) {
    const double time = (value.hour * 3600.0 + value.minute * 60.0 + value.second) / 86400.0;
    if (value.timeOnly) return time;
    // daysFromCivil(1899, 12, 30) is -25569, so 1900-01-01 gives 2.
    const long long days =
        daysFromCivil(value.year, static_cast<unsigned>(value.month), static_cast<unsigned>(value.day)) -
        daysFromCivil(1899, 12, 30);
    // Before the epoch the fraction still counts forward from midnight, as the OLE date does.
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

}  // namespace riapri::db::detail
