#include "run/configured_clock.h"

#include <algorithm>
#include <string>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "riapri/years.h"
#include "run/settings.h"
#include "run/translation.h"

namespace riapri {

std::optional<DateTime> todaySetting() {
    const std::string text = setting(TodaySetting, "");
    if (text.empty()) return std::nullopt;
    // Exactly YYYY-MM-DD: a time of day after the date would be a different setting than the one
    // the operator meant to give.
    const bool shaped =
        text.size() == 10 && text[4] == '-' && text[7] == '-' &&
        std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    const auto date = shaped ? DateTime::fromStorage(text) : std::nullopt;
    if (!date || date->timeOnly) {
        throw Error(errc::InvalidArgument,
                    translated("RIAPRI_TODAY must be a date written YYYY-MM-DD, not {1}", {text}));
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
