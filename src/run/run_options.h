#pragma once

namespace riapri {

// Which installation source a run reads its root from.
enum class Source { Local = 0, Server = 1 };

// What the operator chose before a run: the window's source list and options, or the console's
// flags. A run reads them once, at its start.
struct RunOptions {
    Source source = Source::Local;
    // The older layout C:\<program files>\Struvia\ (LOCAL only).
    bool olderLayout = false;
    // Progress texts and messages are also written to the log file.
    bool log = true;
};

}  // namespace riapri
