#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/db/connection.h"
#include "run/log_file.h"
#include "run/logged_operator.h"
#include "run/one_based.h"
#include "run/operator.h"

namespace riapri {

// The window-level values that the run's procedures share. The window owns one for its whole
// life; text values start empty and numbers at 0.
class RunContext {
public:
    RunContext(Operator& window, const Clock& runClock);
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // Sets the progress text: the label shows it as set, the event list and (while the log
    // option is ticked) the log file receive it in lower case, before this returns unless a
    // ProgressBurst holds them back.
    void setProgressText(const std::string& text);

    // Adds an entry to the event list as it is, and to the log file (while the log option is
    // ticked and the run's part of the log has begun).
    void addEvent(const std::string& entry);

    // A run begins: its part of the log will open with the date and time of this moment, and the
    // message boxes shown before the log is open are written to it once it is.
    void beginRun();
    // Opens the log file (see LogFile::open), writes the line that begins the run's part of it
    // and the texts of the message boxes the run showed so far.
    void openLog(const std::string& windowsPath);

    // The window's operator; every message box text is also written to the log (while the log
    // option is ticked and the run's part of the log has begun).
    Operator& ui;
    const Clock& clock;

    std::string rootPath;                      // installation root, ends with a backslash
    std::string workgroupPath;                 // the workgroup file
    std::string programFilesName;              // "Program files" or "Programmi"
    OneBased<std::string, 10> companyEntries;  // company entries: archive path "*" state word
    std::int16_t companiesFound = 0;
    db::Connection closingArchive;

    LogFile log;

    // The texts of the failures reported to the operator, in order, for the run's report.
    std::vector<std::string> reportedErrors;

    // The company whose work is going on, named by the error reports; 0 outside (error_report.h).
    int companyAtWork = 0;

private:
    void logMessage(const std::string& text);

    LoggedOperator logged_;
    DateTime runStarted_;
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
