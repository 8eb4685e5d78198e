#include "run/configured_clock.h"

#include <string>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "run/settings.h"

namespace riapri {

std::optional<DateTime> todaySetting() {
    const std::string text = setting("RIAPRI_TODAY", "");
    if (text.empty()) return std::nullopt;
    const auto date = DateTime::fromStorage(text);
    if (!date || date->timeOnly) {
        throw Error(errc::InvalidArgument, "RIAPRI_TODAY must be a date written YYYY-MM-DD, not " + text);
    }
    return date->dateOnly();
}

DateTime ConfiguredClock::now() const {
    DateTime now = system_.now();
    if (const auto today = todaySetting()) {
        now.year = today->year;
        now.month = today->month;
        now.day = today->day;
    }
    return now;
}

}  // namespace riapri
