/*
 * Gives the system time with its date replaced by RIAPRI_TODAY's when that setting reads as a full
 * date.
 */
#include "app/run/configured_clock.h"

#include "platform/settings.h"

namespace riapri {

DateTime ConfiguredClock::now() const {
    DateTime now = system_.now();
    const auto today = DateTime::fromStorage(setting("RIAPRI_TODAY", ""));
    if (today && !today->timeOnly) {
        now.year = today->year;
        now.month = today->month;
        now.day = today->day;
    }
    return now;
}

}  // namespace riapri
