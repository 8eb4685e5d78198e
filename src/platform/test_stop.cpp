/*
 * Without RIAPRI_TEST_HOOKS the stop point is empty; with it, each pass reads the environment,
 * matches the point, counts matching passes and raises the chosen signal.
 */
#include "platform/test_stop.h"

#ifndef RIAPRI_TEST_HOOKS

namespace riapri {
void testStopPoint(std::string_view, int) {}
}  // namespace riapri

#else

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

namespace riapri {

namespace {

// An unset or unknown name falls back to SIGKILL.
int chosenSignal() {
    const char* name = std::getenv("RIAPRI_TEST_STOP_SIGNAL");
    const std::string chosen = name ? name : "KILL";
    if (chosen == "TERM") return SIGTERM;
    if (chosen == "INT") return SIGINT;
    if (chosen == "HUP") return SIGHUP;
    if (chosen == "STOP") return SIGSTOP;
    return SIGKILL;
}

// How many times the named point is passed before it acts: RIAPRI_TEST_STOP_AFTER (default 0).
int passesBefore() {
    const char* count = std::getenv("RIAPRI_TEST_STOP_AFTER");
    return count ? std::atoi(count) : 0;
}

}  // namespace

void testStopPoint(std::string_view point, int company) {
    const char* wanted = std::getenv("RIAPRI_TEST_STOP_AT");
    if (!wanted) return;
    const std::string here(point);
    // Point "import" with company 3 matches "import" or "import@3".
    if (wanted != here && wanted != here + "@" + std::to_string(company)) return;
    static std::atomic<int> passed = 0;
    // One counter for every point: with RIAPRI_TEST_STOP_AFTER=2 the first two matching passes
    // return and the third raises.
    if (passed++ < passesBefore()) return;
    std::raise(chosenSignal());
}

}  // namespace riapri

#endif
