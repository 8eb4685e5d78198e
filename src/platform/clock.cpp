/*
 * Reads the local wall-clock time into a date-and-time DateTime, clamping a leap second (tm_sec
 * 60) to 59 so the value stays valid.
 */
#include "platform/clock.h"

#include <ctime>

namespace riapri {

DateTime SystemClock::now() const {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return DateTime{local.tm_year + 1900,
                    local.tm_mon + 1,
                    local.tm_mday,
                    local.tm_hour,
                    local.tm_min,
                    local.tm_sec > 59 ? 59 : local.tm_sec,
                    false};
}

}  // namespace riapri
