#pragma once

#include "platform/clock.h"

namespace riapri::test {

// A clock that always tells the time the test set.
class FixedClock : public Clock {
public:
    explicit FixedClock(DateTime time = DateTime{2024, 3, 5, 10, 30, 15, false}) : value(time) {}
    DateTime now() const override { return value; }
    DateTime value;
};

}  // namespace riapri::test
