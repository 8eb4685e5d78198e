#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "run/fiscal_years.h"
#include "run/log_file.h"
#include "run/logged_operator.h"
#include "run/operator.h"
#include "run/run_options.h"

namespace riapri {

// What every step of a run shares: the operator, the clock, the years, the options the run
// started with, where the installation lies, and the log. What one step decides travels as the
// values it returns, never through here. The window owns one for its whole life.
class RunContext {
public:
    RunContext(Operator& window, const Clock& runClock, FiscalYears runYears);
    // A context for part of `run`'s work done on another thread: the same clock, years, options
    // and places, `elsewhere` as its operator, and no log of its own (what the work tells reaches
    // the run's log through the run's thread: deferred_operator.h).
    RunContext(const RunContext& run, Operator& elsewhere);
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // Sets the progress text: the label shows it as set, the event list and (with the log
    // option) the log file receive it in lower case, before this returns unless a
    // ProgressBurst holds them back.
    void setProgressText(const std::string& text);

    // Adds an entry to the event list as it is, and to the log file (with the log option, once
    // the run's part of the log has begun).
    void addEvent(const std::string& entry);

    // A run begins with `runOptions`: its part of the log will open with the date and time of this
    // moment after `heading` (the operation's own words), and the message boxes shown before the
    // log is open are written to it once it is.
    void beginRun(const RunOptions& runOptions, std::string heading = "riapertura archivi avviata");
    // Opens the log file (see LogFile::open), writes the line that begins the run's part of it
    // and the texts of the message boxes the run showed so far.
    void openLog(const std::string& windowsPath);

    // The window's operator; every message box text is also written to the log (with the log
    // option, once the run's part of the log has begun).
    Operator& ui;
    const Clock& clock;
    const FiscalYears years;
    RunOptions options;

    std::string rootPath;          // installation root, ends with a backslash
    std::string workgroupPath;     // the workgroup file
    std::string programFilesName;  // "Program files" or "Programmi"

    LogFile log;

    // The company whose work is going on, named by the error reports; 0 outside (error_report.h).
    int companyAtWork = 0;

private:
    void logMessage(const std::string& text);

    LoggedOperator logged_;
    DateTime runStarted_;
    std::string runHeading_;
    bool runLogBegun_ = false;
    std::vector<std::string> messagesBeforeLog_;
};

// Many progress texts in a row, one per article: while a burst lives, the operator and the log
// keep them back and show them in batches, none later than ProgressHeldAtMost after the
// previous batch. finish() shows what they kept; a burst ended by an exception shows it as far
// as it can without raising. A message box still reaches the log at once.
class ProgressBurst {
public:
    explicit ProgressBurst(RunContext& ctx);
    ~ProgressBurst();
    ProgressBurst(const ProgressBurst&) = delete;
    ProgressBurst& operator=(const ProgressBurst&) = delete;

    void finish();

private:
    RunContext& ctx_;
    bool finished_ = false;
};

}  // namespace riapri
