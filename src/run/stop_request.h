#pragma once

namespace riapri {

// Signals of the operating system. SIGPIPE is ignored, so a closed standard output (a pipe whose
// reader went away) never ends a run: what cannot be shown is still in the log file. SIGTERM,
// SIGINT and SIGHUP ask the run to stop: the run ends at its next safe point between companies
// (see the run driver), reported as stopped; what a company had begun is completed or given up
// as one unit, and the next run heals the rest.
void installStopSignals();

// True once SIGTERM, SIGINT or SIGHUP has arrived.
bool stopRequested();

// Forgets a stop asked for, so that the process may run another operation (its tests do).
void forgetStopRequest();

}  // namespace riapri
