/*
 * Keeps the layer's clock as a pointer to a steady clock, which UseEngineClock swaps in and
 * restores around its own life.
 */
#include "platform/db/engine_clock.h"

#include <thread>

namespace riapri::db {

namespace {

class SteadyClock final : public EngineClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void wait(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

// Both statics are made on the first call, so engineClock works however early it is called.
EngineClock*& current() {
    static SteadyClock steady;
    static EngineClock* clock = &steady;
    return clock;
}

}  // namespace

EngineClock& engineClock() { return *current(); }

UseEngineClock::UseEngineClock(EngineClock& clock) : previous_(current()) { current() = &clock; }

UseEngineClock::~UseEngineClock() { current() = previous_; }

}  // namespace riapri::db
