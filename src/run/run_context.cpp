#include "run/run_context.h"

#include "platform/text/vb_text.h"

namespace riapri {

void RunContext::setProgressText(const std::string& text) {
    ui.showProgressText(text);
    // Only the copies in the event list and the log are lowered; the label keeps the capitals.
    const std::string lowered = text::LCase(text);
    ui.appendEvent(lowered);
    if (ui.isTicked(Control::chklog)) log.writeLine(lowered);
}

}  // namespace riapri
