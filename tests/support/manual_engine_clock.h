#pragma once

#include <chrono>

#include "platform/db/engine_clock.h"

namespace riapri::test {

// The database layer's clock under the test's control: time moves only when the test advances it
// or when the layer waits for a file another user holds, and then at once, without sleeping.
class ManualEngineClock : public db::EngineClock {
public:
    TimePoint now() override { return at; }
    void wait(std::chrono::milliseconds duration) override {
        at += duration;
        waited += duration;
    }
    void advance(std::chrono::milliseconds duration) { at += duration; }

    TimePoint at{};
    std::chrono::milliseconds waited{0};  // how long the layer has waited in all
};

}  // namespace riapri::test
