#pragma once

#include <string_view>

#include "archive/opening_state.h"

namespace riapri {

class RunContext;

// Decides for company n whether its opening-year archive may be overwritten and sets its entry:
// an opened archive turns the entry "APERTA" (with a progress text saying so), one that cannot be
// checked turns it "NON VERIFICATA" and is reported under `procedure` with the archive's path.
// Returns the state found.
archive::OpeningState decideOpening(RunContext& ctx, int n, std::string_view procedure);

// The decision for every active company, before anything is copied or overwritten: one
// company's unreadable archive changes nothing for the others. Returns false when some archive
// could not be checked.
bool decideOpenings(RunContext& ctx);

}  // namespace riapri
