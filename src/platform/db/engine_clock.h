#pragma once

#include <chrono>

namespace riapri::db {

// The time as the database layer keeps it: how long a call waits while another user holds the
// file (docs/database-layer.md, "One engine handle per file"). The layer uses the steady clock and
// really waits; a test puts a clock of its own in its place, on which waiting moves the time on
// and nothing sleeps.
class EngineClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~EngineClock() = default;
    virtual TimePoint now() = 0;
    // Lets that much time pass before the engine tries the file again.
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

// The clock the layer uses.
EngineClock& engineClock();

// Puts a clock in the layer's use for the life of this object, then the previous one again.
// Thread rule: made and destroyed while no other thread uses the layer (the clock in use is a
// plain pointer, read by every engine's waits).
class UseEngineClock {
public:
    explicit UseEngineClock(EngineClock& clock);
    ~UseEngineClock();
    UseEngineClock(const UseEngineClock&) = delete;
    UseEngineClock& operator=(const UseEngineClock&) = delete;

private:
    EngineClock* previous_;
};

}  // namespace riapri::db
