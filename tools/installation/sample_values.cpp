/*
 * Small random-value helpers for the sample data: calendar days of a year, times within working
 * hours, amounts in whole cents, quantities in quarters, and zero-padded codes.
 */
#include <chrono>

#include "sample_parts.h"

namespace riapri::installation::sample {

DateTime dateIn(RandomStream& random, int year) {
    using namespace std::chrono;
    const sys_days first{std::chrono::year{year} / January / 1};
    const sys_days last{std::chrono::year{year} / December / 31};
    // The offset reaches 31 December: 0 to 364, or 0 to 365 in a leap year.
    const int day = random.between(0, static_cast<int>((last - first).count()));
    const year_month_day date{first + days{day}};
    return DateTime::date(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                          static_cast<int>(static_cast<unsigned>(date.day())));
}

DateTime workingTime(RandomStream& random) {
    // Hour 8 to 18 with minutes and seconds 0 to 59 spans 08:00:00 to 18:59:59.
    return DateTime::timeOfDay(random.between(8, 18), random.between(0, 59), random.between(0, 59));
}

double amount(RandomStream& random, int lowCents, int highCents) { return random.between(lowCents, highCents) / 100.0; }

double quantity(RandomStream& random, int lowQuarters, int highQuarters) {
    return random.between(lowQuarters, highQuarters) / 4.0;
}

std::string padded(long long value, int width) {
    std::string digits = std::to_string(value);
    // Pads only a shorter value; a longer one is kept whole, e.g. padded(12, 4) is "0012" and
    // padded(12345, 4) is "12345".
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string code(std::string_view prefix, long long value, int width) {
    // Appended, not prefixed: GCC 12 takes the insertion of a prefix for an overlapping copy.
    return std::string(prefix).append(padded(value, width));
}

}  // namespace riapri::installation::sample
