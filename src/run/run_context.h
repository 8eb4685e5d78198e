#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/log_file.h"
#include "run/one_based.h"
#include "run/operator.h"
#include "platform/clock.h"
#include "platform/db/connection.h"

namespace riapri {

// The window-level values that the run's procedures share. The window owns one for its whole
// life; text values start empty and numbers at 0.
class RunContext {
public:
    RunContext(Operator& operatorInterface, const Clock& runClock) : ui(operatorInterface), clock(runClock) {}
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // Sets the progress text: the label shows it as set, the event list and (while the log
    // option is ticked) the log file receive it in lower case, before this returns.
    void setProgressText(const std::string& text);

    Operator& ui;
    const Clock& clock;

    std::string PercorsoBase;       // installation root, ends with a backslash
    std::string PercorsoMdw;        // the workgroup file
    std::string CartellaProgrammi;  // "Program files" or "Programmi"
    OneBased<std::string, 10> Aziende;  // company entries: archive path "*" state word
    std::int16_t NumAziende = 0;
    db::Connection DbVecchio;

    LogFile log;

    // The texts of the failures reported to the operator, in order, for the run's report.
    std::vector<std::string> reportedErrors;
};

}  // namespace riapri
