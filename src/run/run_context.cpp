#include "run/run_context.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/text/vb_text.h"

namespace riapri {

namespace {

// "riapertura archivi avviata il 05/03/2024 alle ore 10:30:15", headed by the operation's words.
std::string runStartLine(const std::string& heading, const DateTime& started) {
    char line[80];
    std::snprintf(line, sizeof line, " il %02d/%02d/%04d alle ore %02d:%02d:%02d", started.day, started.month,
                  started.year, started.hour, started.minute, started.second);
    return heading + line;
}

}  // namespace

RunContext::RunContext(Operator& window, const Clock& runClock, FiscalYears runYears)
    : ui(logged_),
      clock(runClock),
      years(runYears),
      logged_(window, [this](const std::string& text) { logMessage(text); }) {}

RunContext::RunContext(const RunContext& run, Operator& elsewhere) : RunContext(elsewhere, run.clock, run.years) {
    options = run.options;
    options.log = false;
    rootPath = run.rootPath;
    workgroupPath = run.workgroupPath;
    programFilesName = run.programFilesName;
}

void RunContext::setProgressText(const std::string& text) {
    ui.showProgressText(text);
    // Only the copies in the event list and the log are lowered; the label keeps the capitals.
    const std::string lowered = text::LCase(text);
    ui.appendEvent(lowered);
    if (options.log) log.writeLine(lowered);
}

void RunContext::addEvent(const std::string& entry) {
    ui.appendEvent(entry);
    if (runLogBegun_ && options.log) log.writeLine(entry);
}

void RunContext::beginRun(const RunOptions& runOptions, std::string heading) {
    options = runOptions;
    runHeading_ = std::move(heading);
    runStarted_ = clock.now();
    runLogBegun_ = false;
    messagesBeforeLog_.clear();
}

void RunContext::openLog(const std::string& windowsPath) {
    log.open(windowsPath);
    log.writeLine(runStartLine(runHeading_, runStarted_));
    runLogBegun_ = true;
    for (const std::string& text : messagesBeforeLog_) log.writeLine(text);
    messagesBeforeLog_.clear();
}

void RunContext::logMessage(const std::string& text) {
    if (!runLogBegun_) {
        messagesBeforeLog_.push_back(text);
        return;
    }
    if (!log.isOpen() || !options.log) return;
    try {
        log.writeLine(text);
        log.flush();
    } catch (const std::exception&) {
        // The operator still gets the message; a log that cannot take it must not turn a
        // report into a new failure.
    }
}

ProgressBurst::ProgressBurst(RunContext& ctx) : ctx_(ctx) {
    ctx_.ui.holdProgress(true);
    ctx_.log.hold(true);
}

ProgressBurst::~ProgressBurst() {
    if (finished_) return;
    try {
        finish();
    } catch (const std::exception&) {
        // The failure that ended the burst is the one to report.
    }
}

void ProgressBurst::finish() {
    finished_ = true;
    ctx_.ui.holdProgress(false);
    ctx_.log.hold(false);
}

}  // namespace riapri
