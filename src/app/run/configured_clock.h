#pragma once

#include "platform/clock.h"

namespace riapri {

// The system clock, except that the setting RIAPRI_TODAY (YYYY-MM-DD), when set, stands for
// today's date: a rehearsal of the opening on a copy of the data can then be run at any time.
class ConfiguredClock final : public Clock {
public:
    DateTime now() const override;

private:
    SystemClock system_;
};

}  // namespace riapri
