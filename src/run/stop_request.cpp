#include "run/stop_request.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace riapri {

namespace {

// Written by the handler on whichever thread the signal lands, read by the run's threads: an
// atomic, which a handler may write when it is lock-free (a volatile sig_atomic_t is safe only
// for the thread the handler interrupts).
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteStopSignal(int number) { stopSignal = number; }

}  // namespace

void installStopSignals() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);

    struct sigaction note = {};
    note.sa_handler = noteStopSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &note, nullptr);
}

bool stopRequested() { return stopSignal != 0; }

void forgetStopRequest() { stopSignal = 0; }

}  // namespace riapri
