#include "run/stop_request.h"

#include <csignal>
#include <initializer_list>

namespace riapri {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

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
