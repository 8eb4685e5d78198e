#include "run/error_report.h"

#include <string>

#include "run/run_context.h"
#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri {

void reportError(RunContext& ctx, std::string_view procedure, const std::exception& failure) {
    long number = errc::EngineFailure;
    std::string description = failure.what();
    if (const auto* error = dynamic_cast<const Error*>(&failure)) {
        number = error->number();
        description = error->description();
    }
    const std::string text = "Error " + std::to_string(number) + " (" + description + ") in procedure " +
                             std::string(procedure) + " of Form frmRiapri";
    ctx.reportedErrors.push_back(text);
    ctx.ui.messageBox(text, MsgStyle::Ok, "");
}

}  // namespace riapri
