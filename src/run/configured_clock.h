#pragma once

#include <optional>

#include "platform/clock.h"

namespace riapri {

// The date of the setting RIAPRI_TODAY (YYYY-MM-DD): nothing when the setting is not set. A
// setting that is not such a date raises riapri::Error (InvalidArgument), never a quiet fallback
// to the system date: a rehearsal must not run on the wrong day.
std::optional<DateTime> todaySetting();

// The system clock, except that the setting RIAPRI_TODAY, when set, stands for today's date: a
// rehearsal of the opening on a copy of the data can then be run at any time.
class ConfiguredClock final : public Clock {
public:
    DateTime now() const override;

private:
    SystemClock system_;
};

}  // namespace riapri
