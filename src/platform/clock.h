#pragma once

#include "platform/date_time.h"

namespace riapri {

// Where today's date and the time of day come from; tests put a fixed clock in its place.
class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time now.
    virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

}  // namespace riapri
